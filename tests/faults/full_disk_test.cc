// bkstart on a disk too small for its list: each line reached the disk when it was
// written, so what fitted is there whole, the last perhaps in part.

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/program_run.h"
#include "tests/faults/backup_scenarios.h"
#include "tests/faults/sandbox.h"
#include "tests/faults/work_file_rules.h"

namespace kestrel {
namespace faults {
namespace {

class FullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small disk needs root";
    ASSERT_TRUE(box_.ready());
    disk_ = box_.root() + "/disk";
    ASSERT_EQ(mkdir(disk_.c_str(), 0755), 0);
    if (mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=16k") != 0) {
      disk_.clear();
      GTEST_SKIP() << "cannot mount a 16 KB tmpfs here";
    }
  }

  void TearDown() override {
    if (!disk_.empty()) {
      EXPECT_EQ(umount(disk_.c_str()), 0);
    }
  }

  Sandbox box_;
  std::string disk_;
};

TEST_F(FullDiskTest, TheListHoldsWholeLinesUpToWhereTheDiskFilled) {
  showPrompt(box_, "C:\\>e:nightly");
  std::string batch;
  std::vector<std::string> lines = {"e:nightly.BAT"};
  for (int i = 0; i < 4000; ++i) {
    const std::string path = "C:\\LOGS\\NIGHTLY" + std::to_string(i) + ".CLG";
    batch += "backup /b=\"" + path + "\"\r\n";
    lines.push_back(path);
  }
  box_.put("nightly.bat", batch);
  const std::string full = listOf(lines);
  ASSERT_GT(full.size(), 4 * 16384u);

  support::Variables variables = box_.variables();
  variables["KESTREL_DRIVE_E"] = box_.work();
  support::RunOutcome run = support::runProgram(support::programPath("bkstart"), disk_, variables);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output + run.errors, "");

  const std::string list = fileContents(disk_ + "/ERRLIST.TMP").value_or("");
  EXPECT_TRUE(isStampPrefix(fileContents(disk_ + "/BATSTART").value_or("x")));
  EXPECT_GT(list.size(), 4096u) << "the disk filled before the list was under way";
  EXPECT_LT(list.size(), full.size()) << "the disk never filled";
  EXPECT_TRUE(isListPrefixOfWholeLines(list, full))
      << "ends: ..." << list.substr(list.size() > 40 ? list.size() - 40 : 0);
}

}  // namespace
}  // namespace faults
}  // namespace kestrel
