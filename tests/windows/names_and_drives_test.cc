// Names and drives as Windows has them, under Wine: logs deeper than MAX_PATH, the
// longest name there can be and one more, a batch file deeper than cmd can enter, and
// drives that are not there. Each run is `cmd /c C:\BACKUP\nightly.bat` with no terminal,
// the verdict asked for as the exit status.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/program_run.h"
#include "tests/windows/wine_run.h"

namespace kestrel {
namespace windows {
namespace {

namespace fs = std::filesystem;

// Folders of 100 characters each, below `base`: the Linux path and the Windows one.
struct DeepFolder {
  std::string linuxPath;
  std::string windowsPath;
};

DeepFolder deepFolder(const std::string& base, const std::string& windowsBase, int levels) {
  DeepFolder folder{base, windowsBase};
  for (int level = 0; level < levels; ++level) {
    const std::string part = std::to_string(level) + std::string(99, 'd');
    folder.linuxPath += "/" + part;
    folder.windowsPath += "\\" + part;
  }
  fs::create_directories(folder.linuxPath);
  return folder;
}

class NamesAndDrivesTest : public WineTest {
 protected:
  void SetUp() override {
    WineTest::SetUp();
    if (!setUpWentOn()) return;
    backup_ = backupFolder();
  }

  // The batch file runs in C:\BACKUP; `lines` come between bkstart and bkreport.
  support::RunOutcome run(const std::string& lines) {
    return runNightly(wine_, backup_,
                      "@echo off\r\ncd /d C:\\BACKUP\r\nbkstart\r\n" + lines + "bkreport\r\n");
  }

  std::string backup_;
};

// One relative, from C:\BACKUP, of 3 folders; one by its full path, of 38, nearly 4,000
// characters: as deep as the Linux below Wine opens a file (4,095 bytes).
TEST_F(NamesAndDrivesTest, LogsDeeperThanMaxPathAreSizedWhole) {
  const DeepFolder relative = deepFolder(backup_, "", 3);
  const DeepFolder absolute = deepFolder(root_ + "/deep", windowsPathOf(root_ + "/deep"), 38);
  const std::string relativeLog = relative.windowsPath.substr(1) + "\\NIGHTLY.CLG";
  const std::string absoluteLog = absolute.windowsPath + "\\NIGHTLY.DLG";
  ASSERT_GT(relativeLog.size(), 300u);
  ASSERT_GT(absoluteLog.size(), 3900u);
  writeFile(relative.linuxPath + "/NIGHTLY.CLG", "full");
  writeFile(absolute.linuxPath + "/NIGHTLY.DLG", "fuller");
  const support::RunOutcome outcome =
      run("REM x /b=\"" + relativeLog + "\"\r\nREM y /b=\"" + absoluteLog + "\"\r\nREM z /b=\"" +
          relative.windowsPath.substr(1) + "\\MISSING.LOG\"\r\n");
  ASSERT_TRUE(outcome.exited) << outcome.errors;
  EXPECT_EQ(outcome.exitStatus, 1) << outcome.output;
  EXPECT_NE(outcome.output.find("2 error log files contain messages."), std::string::npos)
      << outcome.output;
  EXPECT_NE(outcome.output.find("\r\n" + relativeLog + ": 4 bytes\r\n"), std::string::npos)
      << outcome.output;
  EXPECT_NE(outcome.output.find("\r\n" + absoluteLog + ": 6 bytes\r\n"), std::string::npos)
      << outcome.output;
  EXPECT_NE(outcome.output.find("\\MISSING.LOG: not found, counted as empty\r\n"),
            std::string::npos)
      << outcome.output;
}

// The longest name a line of the list can carry to Windows, with C:\BACKUP in front of
// it, reaches Windows, which finds no such folders; a byte more is a name too long. No
// batch file's line can hold such a name behind its option, so the list is written by
// hand, in a run of no batch file, where the list stands as it is.
TEST_F(NamesAndDrivesTest, TheLongestNameReachesWindowsAndOneMoreIsTooLong) {
  constexpr size_t kLongest = 32749;
  const struct {
    size_t length;
    std::string reason;
  } cases[] = {
      {kLongest, " could not be opened (error 76, path not found).\r\n"},
      {kLongest + 1, "No verdict: a listed path is longer than 32749 bytes: "},
  };
  for (const auto& c : cases) {
    std::string name;
    while (name.size() + 201 < c.length) name += std::string(200, 'A') + "\\";
    name += std::string(c.length - name.size(), 'N');
    writeFile(backup_ + "/long.lst", "nightly.bat\r\n" + name + "\r\n");
    const support::RunOutcome outcome = runCmd(
        wine_, backup_, "cd /d C:\\BACKUP & bkstart & type long.lst > ERRLIST.TMP & bkreport",
        {{"KESTREL_EXIT_STATUS", "1"}});
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.exitStatus, 2) << c.length;
    EXPECT_NE(outcome.output.find(c.reason), std::string::npos)
        << c.length << ": " << outcome.output.substr(0, 800);
    EXPECT_EQ(outcome.output.find("All error log files are empty."), std::string::npos);
  }
}

// cmd cannot make a folder deeper than MAX_PATH its current one: the batch file's `cd`
// fails, and it runs in the folder it was started from, where its work files go. Its
// own lines are read all the same.
TEST_F(NamesAndDrivesTest, ABatchFileDeeperThanCmdCanEnterRunsInTheFolderItWasStartedFrom) {
  const DeepFolder deep = deepFolder(backup_, "C:\\BACKUP", 3);
  writeFile(deep.linuxPath + "/nightly.bat",
            "@echo off\r\ncd /d \"%~dp0\"\r\nbkstart\r\nREM x /b=\"NIGHTLY.DLG\"\r\n");
  const support::RunOutcome outcome =
      runCmd(wine_, backup_, deep.windowsPath + "\\nightly.bat", {});
  ASSERT_TRUE(outcome.exited) << outcome.errors;
  EXPECT_EQ(fileContent(backup_ + "/ERRLIST.TMP"), "nightly.bat\r\nNIGHTLY.DLG\r\n")
      << outcome.output;
  EXPECT_FALSE(fs::exists(deep.linuxPath + "/ERRLIST.TMP"));
}

// However Windows or Wine answers the open (Wine: "file not found", as for a missing
// log), a log on a drive that is not there is no verdict, the drive named; the logs
// after it are not looked at.
TEST_F(NamesAndDrivesTest, ALogOnADriveThatIsNotThereReachesNoVerdict) {
  writeFile(backup_ + "/NIGHTLY.DLG", "full");
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {"Q:\\NODRIVE.QLG", "No verdict: Q:\\NODRIVE.QLG: drive Q: does not exist.\r\n"},
      {"q:nodrive.qlg", "No verdict: q:nodrive.qlg: drive Q: does not exist.\r\n"},
  };
  for (const auto& c : cases) {
    const support::RunOutcome outcome =
        run("REM x /b=\"" + c.path + "\"\r\nREM y /b=\"NIGHTLY.DLG\"\r\n");
    ASSERT_TRUE(outcome.exited) << outcome.errors;
    EXPECT_EQ(outcome.exitStatus, 2) << c.path << ": " << outcome.output;
    EXPECT_NE(outcome.output.find(c.reason), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("NIGHTLY.DLG: 4 bytes"), std::string::npos) << outcome.output;
  }
}

}  // namespace
}  // namespace windows
}  // namespace kestrel
