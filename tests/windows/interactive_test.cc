// At an interactive `wine cmd` prompt in a tmux pane, as a person at the console types:
// - each way of starting a batch file that doc/windows.md lists, in panes of 80 x 25 and
//   of 120 x 30 (Windows' own default size): ERRLIST.TMP names the batch file doc/windows.md
//   says, the console holds, cell by cell, what the report leaves on a Linux screen image
//   of the same screen, and the next prompt leaves the box whole;
// - the longest first line ERRLIST.TMP can hold, which wraps over the screen some 400
//   times, on windows of three sizes, a smaller one among them;
// - the report's output redirected to a file in consoles of four code pages.

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/hosted/screen/screen_image.h"
#include "platform/hosted/screen/terminal_window.h"
#include "platform/posix/screen/screen_image_file.h"
#include "tests/support/program_run.h"
#include "tests/support/temporary_directory.h"
#include "tests/windows/wine_run.h"

namespace kestrel {
namespace windows {
namespace {

namespace fs = std::filesystem;
using platform::ScreenImage;

// `wine cmd` at its prompt in C:\BACKUP, in a tmux pane of the test's own.
template <typename Base>
class CmdInTmux : public WineTestOf<Base> {
 protected:
  void SetUp() override {
    WineTestOf<Base>::SetUp();
    if (!this->setUpWentOn()) return;
    backup_ = this->backupFolder();
    socket_ = this->root_ + "/tmux.socket";
  }
  void TearDown() override {
    if (!socket_.empty()) tmux({"kill-server"});
    WineTestOf<Base>::TearDown();
  }

  support::RunOutcome tmux(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"/usr/bin/tmux", "-S", socket_});
    return support::runCommand(arguments, this->root_,
                               {{"PATH", "/usr/bin:/bin"}, {"TERM", "xterm"}}, 20);
  }

  std::string pane() { return tmux({"capture-pane", "-p", "-t", "kestrel"}).output; }

  bool waitFor(const std::function<bool()>& done) {
    for (int tries = 0; tries < 300; ++tries) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  void startCmd(unsigned columns, unsigned rows) {
    std::string command = "exec env";
    for (const auto& [name, value] : wineVariables(this->wine_))
      command += " " + name + "='" + value + "'";
    command += " /usr/bin/wine cmd /k cd /d C:\\\\BACKUP";
    ASSERT_EQ(tmux({"new-session", "-d", "-s", "kestrel", "-x", std::to_string(columns), "-y",
                    std::to_string(rows), "-c", backup_, command})
                  .exitStatus,
              0);
    ASSERT_TRUE(waitFor([&] { return pane().find("C:\\BACKUP>") != std::string::npos; })) << pane();
  }

  void type(const std::string& line) {
    tmux({"send-keys", "-t", "kestrel", "-l", line});
    tmux({"send-keys", "-t", "kestrel", "Enter"});
  }

  // Types `line` and waits for `file`, which it ends by writing.
  void typeAndWaitFor(const std::string& line, const std::string& file) {
    type(line);
    ASSERT_TRUE(waitFor([&] { return fs::exists(backup_ + "/" + file); })) << pane();
  }

  // The prompt that follows the box, under it.
  void waitForThePromptUnderTheBox() {
    ASSERT_TRUE(waitFor([&] {
      const std::string shown = pane();
      const size_t box = shown.find("Total backup time");
      return box != std::string::npos && shown.rfind("C:\\BACKUP>") > box;
    })) << pane();
  }

  // The same report on Linux, from the work files and logs the console's run had, on the
  // screen the console showed just before it: every cell the window shows must be the
  // same.
  void expectTheCellsOfLinux(const ScreenImage& before, const ScreenImage& after,
                             const std::vector<std::string>& files) {
    const std::string linux = this->root_ + "/linux";
    fs::create_directories(linux);
    for (const std::string& name : files) {
      if (fs::exists(backup_ + "/" + name))
        fs::copy_file(backup_ + "/" + name, linux + "/" + name,
                      fs::copy_options::overwrite_existing);
    }
    const platform::TerminalWindow window = platform::windowOnTerminal(after.rows, after.columns);
    ASSERT_TRUE(
        platform::saveScreenImage(platform::windowOf(window, before), linux + "/screen.img"));
    const support::RunOutcome report =
        support::runProgram(support::programPath("bkreport"), linux,
                            {{"KESTREL_SCREEN", linux + "/screen.img"}, {"TZ", "UTC"}});
    ASSERT_TRUE(report.exited && report.exitStatus == 0) << report.errors;
    const std::optional<ScreenImage> expected = platform::loadScreenImage(linux + "/screen.img");
    ASSERT_TRUE(expected.has_value());
    const ScreenImage shown = platform::windowOf(window, after);
    for (uint8_t row = 0; row < platform::kPcScreenRows; ++row) {
      for (uint8_t column = 0; column < platform::kPcScreenColumns; ++column) {
        if (!platform::shownCellOf(window, row, column)) continue;
        const platform::ScreenCell want = expected->at(row, column);
        const platform::ScreenCell got = shown.at(row, column);
        ASSERT_TRUE(want.character == got.character && want.attribute == got.attribute)
            << "row " << int(row) << " column " << int(column) << ": " << int(got.character) << "/"
            << int(got.attribute) << " where Linux has " << int(want.character) << "/"
            << int(want.attribute) << "\nLinux:\n"
            << platform::transcriptOf(*expected) << "\nconsole:\n"
            << platform::transcriptOf(shown) << "\npane:\n"
            << pane() << "\nreport: " << report.output << report.errors;
      }
    }
  }

  std::string backup_, socket_;
};

struct Start {
  std::string name;
  unsigned columns, rows;
  std::string typed;
  std::string list;  // ERRLIST.TMP after the run; kOldList where it is left as it was
};

void PrintTo(const Start& start, std::ostream* out) { *out << start.name; }

constexpr char kOldList[] = "weekly.bat\r\nWEEKLY.DLG\r\n";

// doc/windows.md's table, typed at the prompt.
const Start kStarts[] = {
    {"Nightly80x25", 80, 25, "nightly", "nightly.BAT\r\nNIGHTLY.DLG\r\n"},
    {"NightlyBat80x25", 80, 25, "nightly.bat", "nightly.bat\r\nNIGHTLY.DLG\r\n"},
    {"NightlyFull80x25", 80, 25, "nightly full", "nightly.BAT\r\nNIGHTLY.DLG\r\n"},
    {"Nightly120x30", 120, 30, "nightly", "nightly.BAT\r\nNIGHTLY.DLG\r\n"},
    {"NightlyBat120x30", 120, 30, "nightly.bat", "nightly.bat\r\nNIGHTLY.DLG\r\n"},
    {"NightlyFull120x30", 120, 30, "nightly full", "nightly.BAT\r\nNIGHTLY.DLG\r\n"},
    // The batch file typed at the prompt, with its own logs, as on DOS.
    {"CalledFromAnother", 80, 25, "outer", "outer.BAT\r\nOUTER.DLG\r\n"},
    {"CmdC", 80, 25, R"(cmd /c C:\BACKUP\nightly.bat)", "nightly.bat\r\nNIGHTLY.DLG\r\n"},
    {"AsTaskSchedulerStartsIt", 80, 25, R"(cmd.exe /c "C:\BACKUP\nightly.bat")",
     "nightly.bat\r\nNIGHTLY.DLG\r\n"},
    {"AsExplorerStartsIt", 80, 25, R"(cmd.exe /c ""C:\BACKUP\nightly.bat" ")",
     "nightly.bat\r\nNIGHTLY.DLG\r\n"},
    {"CmdCWithoutExtension", 80, 25, "cmd /c nightly", "nightly.BAT\r\nNIGHTLY.DLG\r\n"},
};

constexpr char kNightly[] =
    "@echo off\r\n"
    "bkstart\r\n"
    "REM backup D:\\ /b=\"NIGHTLY.DLG\"\r\n"
    "console_dump before.img\r\n"
    "bkreport\r\n"
    "console_dump after.img\r\n";

constexpr char kOuter[] =
    "@echo off\r\n"
    "REM backup E:\\ /b=\"OUTER.DLG\"\r\n"
    "call nightly\r\n";

using StartTest = CmdInTmux<::testing::TestWithParam<Start>>;

TEST_P(StartTest, TheListNamesTheBatchFileAndTheConsoleHoldsWhatTheScreenImageHolds) {
  const Start& start = GetParam();
  writeFile(backup_ + "/nightly.bat", kNightly);
  writeFile(backup_ + "/outer.bat", kOuter);
  writeFile(backup_ + "/NIGHTLY.DLG", "3 files skipped\r\n");
  writeFile(backup_ + "/OUTER.DLG", "");
  writeFile(backup_ + "/ERRLIST.TMP", kOldList);
  startCmd(start.columns, start.rows);
  // A screen that is not empty: the box must scroll it, not just stand on blanks.
  type("echo busy screen");
  typeAndWaitFor(start.typed, "after.img");
  waitForThePromptUnderTheBox();

  EXPECT_EQ(fileContent(backup_ + "/ERRLIST.TMP"), start.list);
  const std::optional<ScreenImage> before = platform::loadScreenImage(backup_ + "/before.img");
  const std::optional<ScreenImage> after = platform::loadScreenImage(backup_ + "/after.img");
  ASSERT_TRUE(before && after);
  ASSERT_EQ(before->rows, start.rows);
  ASSERT_EQ(before->columns, start.columns);
  // An old list is not this run's: Linux, with no run of its own to go by, would believe it.
  if (start.list != kOldList) {
    expectTheCellsOfLinux(*before, *after, {"ERRLIST.TMP", "BATSTART", "NIGHTLY.DLG", "OUTER.DLG"});
    const std::string batch = start.list.substr(0, start.list.find('.'));
    std::string top = "╔═══KESTREL Report for: ";
    for (const char character : batch) top += static_cast<char>(toupper(character));
    EXPECT_NE(pane().find(top + ".BAT═"), std::string::npos) << pane();
  }
  // The time on the bottom border, whole above the next prompt.
  EXPECT_NE(pane().find("Total backup time:  0 Hours  0 Minutes═══"), std::string::npos) << pane();
}

INSTANTIATE_TEST_SUITE_P(DocumentedStarts, StartTest, ::testing::ValuesIn(kStarts),
                         [](const ::testing::TestParamInfo<Start>& info) {
                           return info.param.name;
                         });

using ReasonUnderTheBoxTest = CmdInTmux<::testing::Test>;

// A report without a verdict says why on the row under the box, and the next prompt
// comes under that (behind the blank line cmd writes before each prompt).
TEST_F(ReasonUnderTheBoxTest, NoVerdictSaysWhyUnderTheBox) {
  if (!setUpWentOn()) return;
  writeFile(backup_ + "/nightly.bat",
            "@echo off\r\nbkstart\r\nREM backup /b=\"Q:\\NIGHTLY.QLG\"\r\nbkreport\r\n");
  startCmd(80, 25);
  type("nightly");
  waitForThePromptUnderTheBox();
  std::vector<std::string> rows;
  const std::string shown = pane();
  for (size_t at = 0; at < shown.size();) {
    const size_t end = shown.find('\n', at);
    std::string row = shown.substr(at, end - at);
    rows.push_back(row.erase(row.find_last_not_of(' ') + 1));
    at = end == std::string::npos ? shown.size() : end + 1;
  }
  size_t border = 0;
  while (border < rows.size() && rows[border].find("Total backup time") == std::string::npos) {
    ++border;
  }
  ASSERT_LT(border + 3, rows.size()) << shown;
  EXPECT_EQ(rows[border + 1], "No verdict: Q:\\NIGHTLY.QLG: drive Q: does not exist.") << shown;
  EXPECT_EQ(rows[border + 2], "") << shown;
  EXPECT_EQ(rows[border + 3].rfind("C:\\BACKUP>", 0), 0u) << shown;
}

struct Window {
  std::string name;
  unsigned columns, rows;
};

void PrintTo(const Window& window, std::ostream* out) { *out << window.name; }

const Window kWindows[] = {
    {"Console80x25", 80, 25}, {"Console120x30", 120, 30}, {"Console60x20", 60, 20}};

using LongFirstLineTest = CmdInTmux<::testing::TestWithParam<Window>>;

// 32,750 bytes of batch name wrap from the top border on and scroll the screen some 400
// times, more than the window has rows; the window shows what Linux's screen shows,
// cut as the window is.
TEST_P(LongFirstLineTest, TheWindowShowsWhatLinuxShows) {
  const Window& window = GetParam();
  std::string name;
  for (int i = 0; name.size() < 32746; ++i) name += static_cast<char>('A' + i % 26);
  name.resize(32746);
  writeFile(backup_ + "/ERRLIST.TMP", name + ".BAT\r\nNIGHTLY.DLG\r\n");
  writeFile(backup_ + "/NIGHTLY.DLG", "");
  startCmd(window.columns, window.rows);
  type("echo busy screen");
  typeAndWaitFor("console_dump before.img & bkreport & console_dump after.img", "after.img");
  const std::optional<ScreenImage> before = platform::loadScreenImage(backup_ + "/before.img");
  const std::optional<ScreenImage> after = platform::loadScreenImage(backup_ + "/after.img");
  ASSERT_TRUE(before && after);
  expectTheCellsOfLinux(*before, *after, {"ERRLIST.TMP", "NIGHTLY.DLG"});
  // Every row scrolled away: beside the stand-in and above it, the window is blank.
  const unsigned standInTop =
      after->rows > platform::kPcScreenRows ? after->rows - platform::kPcScreenRows : 0;
  for (uint8_t row = 0; row < after->rows; ++row) {
    for (uint8_t column = 0; column < after->columns; ++column) {
      if (row >= standInTop && column < platform::kPcScreenColumns) continue;
      const platform::ScreenCell cell = after->at(row, column);
      ASSERT_TRUE(cell.character == ' ' && cell.attribute == 0x07)
          << "row " << int(row) << " column " << int(column) << ":\n"
          << pane();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, LongFirstLineTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& info) {
                           return info.param.name;
                         });

// `nightly > out.txt` after `chcp`: the console's own code page where it holds the box's
// characters, else UTF-8; CR LF line ends in each.
using RedirectedOutputTest = CmdInTmux<::testing::Test>;

TEST_F(RedirectedOutputTest, IsInTheConsolesCodePageWithCrLfLineEnds) {
  writeFile(backup_ + "/nightly.bat",
            "@echo off\r\nbkstart\r\nREM x /b=\"NIGHTLY.DLG\"\r\nbkreport\r\n");
  writeFile(backup_ + "/NIGHTLY.DLG", "1 file skipped\r\n");
  const std::string top437 = "\xC9\xCD\xCD\xCDKESTREL Report for: NIGHTLY.BAT\xCD";
  const std::string topUtf8 = "╔═══KESTREL Report for: NIGHTLY.BAT═";
  const struct {
    std::string codePage;
    std::string top;
  } cases[] = {{"437", top437}, {"850", top437}, {"65001", topUtf8}, {"1252", topUtf8}};
  startCmd(80, 25);
  for (const auto& c : cases) {
    const std::string out = "out" + c.codePage + ".txt";
    type("chcp " + c.codePage + " > nul");
    type("nightly > " + out);
    typeAndWaitFor("echo done > " + out + ".done", out + ".done");
    const std::string text = fileContent(backup_ + "/" + out);
    EXPECT_EQ(text.find(c.top), 0u) << c.codePage << ": " << text;
    size_t lineEnds = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
      EXPECT_EQ(text[at - 1], '\r') << c.codePage << ": a bare LF at " << at;
      ++lineEnds;
    }
    EXPECT_EQ(lineEnds, 5u) << c.codePage << ": " << text;  // the four rows, the log's line
    EXPECT_NE(text.find("\r\nNIGHTLY.DLG: 16 bytes\r\n"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace windows
}  // namespace kestrel
