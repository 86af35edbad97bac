// Bad input and faults under Wine, each against the same run on Linux where Linux can
// make the same fault: a read-only ERRLIST.TMP, and a listed log that another program
// holds locked (Windows alone can lock a file so).

#include <unistd.h>

#include <chrono>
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

class WindowsFaultTest : public WineTest {
 protected:
  void SetUp() override {
    WineTest::SetUp();
    if (!setUpWentOn()) return;
    backup_ = backupFolder();
  }
  void TearDown() override {
    std::error_code ignored;
    if (!backup_.empty())
      fs::permissions(backup_ + "/ERRLIST.TMP", fs::perms::owner_write, fs::perm_options::add,
                      ignored);
    WineTest::TearDown();
  }

  support::RunOutcome run(const std::string& reportLine) {
    return runNightly(wine_, backup_,
                      "@echo off\r\nbkstart\r\nREM x /b=\"NIGHTLY.DLG\"\r\n" + reportLine + "\r\n");
  }

  std::string backup_;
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

// Only a work file of this user, the system's or the administrators' is believed: another
// user's list, planted in a shared folder, is not. Wine makes every file the user's own,
// so the owner Windows would tell is faked; the file itself is this run's.
TEST_F(WindowsFaultTest, AWorkFileOfAnotherUserIsNotBelieved) {
  writeFile(backup_ + "/OLD.TMP", "nightly.bat\r\n");
  const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(48);
  fs::last_write_time(backup_ + "/OLD.TMP", old);
  const struct {
    std::string owner, file, belief;
  } cases[] = {
      {"this", "ERRLIST.TMP", "believed"},
      {"system", "ERRLIST.TMP", "believed"},
      {"administrators", "ERRLIST.TMP", "believed"},
      {"another", "ERRLIST.TMP", "refused"},
      {"none", "ERRLIST.TMP", "refused"},
      {"this", "OLD.TMP", "refused"},
  };
  std::string lines, expected;
  for (const auto& c : cases) {
    lines += "faked_owner " + c.owner + " " + c.file + "\r\n";
    expected += c.belief + "\r\n";
  }
  const support::RunOutcome outcome = run(lines);
  ASSERT_TRUE(outcome.exited) << outcome.errors;
  EXPECT_EQ(outcome.output, expected) << outcome.errors;
}

// A full disk, where Wine can be given one: C:\BACKUP a small tmpfs, mounted in a mount
// namespace of the run's own with a wineserver of its own for the prefix (the shared one
// stopped for that while, as the tests run one at a time). The list does not fit: the
// run ends quietly, the old list stays or is gone, and nothing half written is left.
TEST_F(WindowsFaultTest, AFullDiskLeavesTheOldListOrNoneAndNothingHalfWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "a tmpfs of the test's own needs root (a mount namespace)";
  if (access("/usr/bin/unshare", X_OK) != 0) GTEST_SKIP() << "needs unshare (util-linux)";
  const std::string full = root_ + "/full";
  const std::string kept = root_ + "/kept";
  fs::create_directories(full);
  fs::create_directories(kept);
  mapBackupFolder(wine_, full);
  std::string batch = "@echo off\r\n" + windowsPathOf(backup_) + "\\bkstart.exe\r\n";
  for (int i = 0; i < 400; ++i)
    batch += "REM x /b=\"C:\\LOGS\\NIGHT" + std::to_string(i) + ".DLG\"\r\n";
  const std::string old = "nightly.bat\r\nOLD.DLG\r\n";
  writeFile(root_ + "/nightly.bat", batch);
  writeFile(root_ + "/ERRLIST.TMP", old);
  // Filled to the last page but one: the stamp fits, the list of 400 logs does not.
  const std::string script =
      "mount -t tmpfs -o size=64k kestrel-full '" + full + "' && cd '" + full +
      "' &&"
      " cp ../nightly.bat ../ERRLIST.TMP . &&"
      " { dd if=/dev/zero of=FILLER bs=4k 2>/dev/null; truncate -s -4k FILLER; } &&"
      " wine cmd /c 'C:\\BACKUP\\nightly.bat'; status=$?;"
      " wineserver -k; cp -a . '" +
      kept + "/'; exit $status";
  const support::Variables variables = wineVariables(wine_);
  const support::RunOutcome stopped =
      support::runCommand({"/usr/bin/wineserver", "-k"}, root_, variables, 30);
  ASSERT_TRUE(stopped.exited);
  const support::RunOutcome outcome = support::runCommand(
      {"/usr/bin/unshare", "-m", "--fork", "--kill-child", "/bin/sh", "-c", script}, root_,
      variables, 90);
  // The shared server back, persistent as the run started it: else every Wine process of
  // the tests after this one would start a server of its own and see it stop.
  support::runCommand({"/bin/sh", "-c", "wineserver -p </dev/null >/dev/null 2>&1"}, root_,
                      variables, 30);
  ASSERT_TRUE(outcome.exited) << outcome.output << outcome.errors;
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.output << outcome.errors;
  ASSERT_TRUE(fs::exists(kept + "/FILLER")) << "the disk was not made: " << outcome.errors;
  EXPECT_NE(fileContent(kept + "/BATSTART"), "(missing)") << "the stamp fits";
  const std::string list = fileContent(kept + "/ERRLIST.TMP");
  EXPECT_TRUE(list == old || list == "(missing)") << list.substr(0, 200);
  for (const fs::directory_entry& entry : fs::directory_iterator(kept)) {
    EXPECT_NE(entry.path().filename().string().rfind(".kestrel.", 0), 0u)
        << "left behind: " << entry.path().filename();
  }
  mapBackupFolder(wine_, backup_);
}

}  // namespace
}  // namespace windows
}  // namespace kestrel
