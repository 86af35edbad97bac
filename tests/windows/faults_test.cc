// Bad input and faults under Wine, each against the same run on Linux where Linux can
// make the same fault: a read-only ERRLIST.TMP, and a listed log that another program
// holds locked (Windows alone can lock a file so).

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/program_run.h"
#include "tests/support/temporary_directory.h"
#include "tests/windows/wine_run.h"

namespace kestrel {
namespace windows {
namespace {

namespace fs = std::filesystem;

class WindowsFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    std::optional<Wine> wine = wineOfThisRun(&why);
    if (!wine) GTEST_SKIP() << why;
    wine_ = *wine;
    root_ = support::makeTemporaryDirectory("kestrel_windows_faults");
    ASSERT_FALSE(root_.empty());
    backup_ = root_ + "/backup";
    fs::create_directories(backup_);
    copyPrograms(wine_, backup_);
    mapBackupFolder(wine_, backup_);
  }
  void TearDown() override {
    if (!root_.empty()) {
      std::error_code ignored;
      fs::permissions(backup_ + "/ERRLIST.TMP", fs::perms::owner_write, fs::perm_options::add,
                      ignored);
      fs::remove_all(root_);
    }
  }

  support::RunOutcome run(const std::string& reportLine) {
    writeFile(backup_ + "/nightly.bat",
              "@echo off\r\nbkstart\r\nREM x /b=\"NIGHTLY.DLG\"\r\n" + reportLine + "\r\n");
    return runCmd(wine_, backup_, R"(C:\BACKUP\nightly.bat)", {{"KESTREL_EXIT_STATUS", "1"}});
  }

  Wine wine_;
  std::string root_, backup_;
};

// A list bkstart cannot replace is left whole, and the report reads it as it stands.
TEST_F(WindowsFaultTest, AReadOnlyListKeepsItsBytes) {
  const std::string old = "weekly.bat\r\nWEEKLY.DLG\r\n";
  writeFile(backup_ + "/ERRLIST.TMP", old);
  writeFile(backup_ + "/WEEKLY.DLG", "");
  writeFile(backup_ + "/NIGHTLY.DLG", "full");
  // Wine gives a file without write permission the read-only attribute.
  fs::permissions(backup_ + "/ERRLIST.TMP",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const support::RunOutcome outcome = run("bkreport");
  ASSERT_TRUE(outcome.exited) << outcome.errors;
  EXPECT_EQ(fileContent(backup_ + "/ERRLIST.TMP"), old);
  EXPECT_NE(outcome.output.find("KESTREL Report"), std::string::npos) << outcome.output;
  EXPECT_NE(fileContent(backup_ + "/BATSTART"), "(missing)");
}

// A log another program holds shared with no one would not open: no verdict, said so.
TEST_F(WindowsFaultTest, ALockedLogReachesNoVerdictAndSaysWhy) {
  writeFile(backup_ + "/NIGHTLY.DLG", "");
  const support::RunOutcome outcome = run("hold_file NIGHTLY.DLG bkreport.exe");
  ASSERT_TRUE(outcome.exited) << outcome.errors;
  EXPECT_EQ(outcome.exitStatus, 2) << outcome.output << outcome.errors;
  EXPECT_NE(outcome.output.find("No verdict: NIGHTLY.DLG could not be opened"), std::string::npos)
      << outcome.output;
  // Unlocked, the same log gives the verdict.
  const support::RunOutcome unlocked = run("bkreport");
  EXPECT_EQ(unlocked.exitStatus, 0) << unlocked.output;
}

}  // namespace
}  // namespace windows
}  // namespace kestrel
