/*
 * Checks the three steps from a cmd's text to a batch file's name: parsing the command line,
 * parsing an echoed prompt row, and turning a word into the names to look for. The tests pass
 * plain strings and compare what comes back, starting no cmd and making no file. In both tables a
 * null expected value means that there must be no result.
 */
#include "platform/windows/process/cmd_command_line.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

// The quote rows pin both branches of cmd's rule: "C:\My Backups\nightly.bat" holds two quotes and
// is kept whole, blank included, while ""C:\My Backups\nightly.bat" full" holds four, so the outer
// pair goes and the inner pair still marks where the name ends.
TEST(BatchFileOfCmdLineTest, TheBatchFileAfterSlashCOrSlashK) {
  const struct {
    const wchar_t* line;
    const wchar_t* batch;  // nullptr: none
  } cases[] = {
      {LR"("C:\windows\system32\cmd.exe" /c nightly.bat)", L"nightly.bat"},
      {LR"(cmd /C C:\BACKUP\NIGHTLY.BAT)", LR"(C:\BACKUP\NIGHTLY.BAT)"},
      {LR"(cmd.exe /k weekly.cmd full)", L"weekly.cmd"},
      {LR"(C:\Windows\system32\cmd.exe /c "C:\My Backups\nightly.bat")",
       LR"(C:\My Backups\nightly.bat)"},
      // Task Scheduler and a shortcut: quotes around the name, arguments behind it.
      {LR"(cmd /c ""C:\My Backups\nightly.bat" full")", LR"(C:\My Backups\nightly.bat)"},
      // Explorer's double-click.
      {LR"(C:\Windows\system32\cmd.exe /c ""C:\BACKUP\nightly.bat" ")",
       LR"(C:\BACKUP\nightly.bat)"},
      {LR"(cmd /c"nightly.bat")", L"nightly.bat"},
      {LR"(cmd /d /s /c nightly.bat)", L"nightly.bat"},
      {LR"("C:\windows\system32\cmd.exe")", nullptr},  // interactive
      {LR"(cmd /k cd /d C:\BACKUP)", nullptr},         // runs no batch file
      {LR"(cmd /c call C:\BACKUP\nightly.bat)", LR"(C:\BACKUP\nightly.bat)"},
      {LR"(cmd /c echo nightly)", nullptr},
      {LR"(cmd /c nightly)", L"nightly"},  // cmd looks it up as nightly.BAT, nightly.CMD
      {LR"(cmd /c notepad.exe nightly.bat)", nullptr},
      {LR"("C:\odd /c dir\cmd.exe" /k nightly.bat)", L"nightly.bat"},  // /c in the path
  };
  for (const auto& c : cases) {
    const std::optional<std::wstring> batch = batchFileOfCmdLine(c.line);
    if (c.batch == nullptr) {
      EXPECT_FALSE(batch.has_value()) << std::string(c.line, c.line + wcslen(c.line));
    } else {
      // The fallback text matches no row's expected name, so a missing result fails as a readable
      // mismatch.
      EXPECT_EQ(batch.value_or(L"(none)"), c.batch) << std::string(c.line, c.line + wcslen(c.line));
    }
  }
}

// Only the first '>' ends the prompt: in C:\BACKUP>nightly>out.txt the second one is a redirection
// and ends the word.
TEST(EchoedCommandWordTest, TheFirstWordBehindThePrompt) {
  const struct {
    const char* row;
    const char* word;  // nullptr: none
  } cases[] = {
      {R"(C:\BACKUP>nightly)", "nightly"},
      {R"(C:\BACKUP>nightly.bat)", "nightly.bat"},
      {R"(C:\BACKUP>nightly full)", "nightly"},
      {R"(C:\BACKUP>  nightly,full)", "nightly"},
      {R"(C:\BACKUP>"my nightly" full)", "my nightly"},
      {R"(C:\BACKUP>@nightly)", "nightly"},
      {R"(C:\BACKUP>nightly>out.txt)", "nightly"},
      {R"(C:\BACKUP>sub\nightly)", R"(sub\nightly)"},
      {R"(C:\BACKUP>)", nullptr},
      {R"(no prompt here)", nullptr},
      {R"(C:\BACKUP>   )", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> word = echoedCommandWord(c.row);
    if (c.word == nullptr) {
      EXPECT_FALSE(word.has_value()) << c.row;
    } else {
      EXPECT_EQ(word.value_or("(none)"), c.word) << c.row;
    }
  }
}

TEST(BatchFileCandidatesTest, BatThenCmdWithoutAnExtensionOnlyBatchFilesWithOne) {
  EXPECT_EQ(batchFileCandidates(L"nightly"),
            (std::vector<std::wstring>{L"nightly.BAT", L"nightly.CMD"}));
  // The dot in BACKUP.D belongs to the folder, so the name still has no extension and gets both.
  EXPECT_EQ(
      batchFileCandidates(LR"(C:\BACKUP.D\nightly)"),
      (std::vector<std::wstring>{LR"(C:\BACKUP.D\nightly.BAT)", LR"(C:\BACKUP.D\nightly.CMD)"}));
  EXPECT_EQ(batchFileCandidates(L"Nightly.Bat"), (std::vector<std::wstring>{L"Nightly.Bat"}));
  EXPECT_EQ(batchFileCandidates(L"weekly.cmd"), (std::vector<std::wstring>{L"weekly.cmd"}));
  EXPECT_TRUE(batchFileCandidates(L"notepad.exe").empty());
  EXPECT_TRUE(isSearchedOnPath(L"nightly"));
  EXPECT_FALSE(isSearchedOnPath(LR"(sub\nightly)"));
  // There is no backslash here, but the drive alone rules out PATH.
  EXPECT_FALSE(isSearchedOnPath(L"D:nightly"));
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
