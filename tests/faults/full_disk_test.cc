// bkstart on a disk too small for its work files: what could not be written whole is
// not left, so the report that follows says what it knows and no more. bkreport with its
// metrics on a full disk: the night is no good one, and last night's file is not left to
// stand for it.

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/hosted/outcome/metrics_text.h"
#include "tests/faults/support/backup_scenarios.h"
#include "tests/faults/support/report_shown.h"
#include "tests/faults/support/sandbox.h"
#include "tests/faults/support/work_file_rules.h"
#include "tests/support/program_run.h"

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
    // The disk is mounted in a mount namespace of this test process's own, so it goes
    // with the process however the test ends; the programs it runs see it as children.
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=16k") != 0) {
      disk_.clear();
      GTEST_SKIP() << "cannot mount a 16 KB tmpfs here";
    }
  }

  void TearDown() override {
    if (!disk_.empty()) {
      EXPECT_EQ(umount(disk_.c_str()), 0);
    }
  }

  support::Variables variablesOnDisk() const {
    support::Variables variables = box_.variables();
    variables["KESTREL_DRIVE_E"] = box_.work();
    return variables;
  }

  void runOnDisk(const std::string& program) {
    support::RunOutcome run =
        support::runProgram(support::programPath(program), disk_, variablesOnDisk());
    EXPECT_TRUE(run.exited) << program;
    EXPECT_EQ(run.exitStatus, 0) << program;
    EXPECT_EQ(run.output + run.errors, "") << program;
  }

  // Fills what is left of the disk.
  void fillDisk() {
    const std::string filler = disk_ + "/filler";
    FILE* file = fopen(filler.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string block(512, 'f');
    // Each block is flushed at once, so a full disk shows in this loop and not later from stdio's
    // buffer.
    while (fwrite(block.data(), 1, block.size(), file) == block.size() && fflush(file) == 0) {
    }
    fclose(file);
    // A block that does not fit may still leave room for part of one; appending single bytes takes
    // that up and keeps what the first pass wrote.
    FILE* byByte = fopen(filler.c_str(), "ab");
    ASSERT_NE(byByte, nullptr);
    while (fputc('f', byByte) != EOF && fflush(byByte) == 0) {
    }
    fclose(byByte);
  }

  Sandbox box_;
  std::string disk_;
};

TEST_F(FullDiskTest, AListTheDiskCannotHoldIsNotLeftAndTheReportGivesNoVerdict) {
  showPrompt(box_, "C:\\>e:nightly");
  std::string batch;
  std::vector<std::string> lines = {"e:nightly.BAT"};
  for (int i = 0; i < 4000; ++i) {
    const std::string path = "C:\\LOGS\\NIGHTLY" + std::to_string(i) + ".CLG";
    batch += "backup /b=\"" + path + "\"\r\n";
    lines.push_back(path);
  }
  box_.put("nightly.bat", batch);
  // The 4000 paths are 20 to 23 bytes each, 90,890 in all even without line ends, against the
  // 65,536 asked for here.
  ASSERT_GT(listOf(lines).size(), 4 * 16384u);

  runOnDisk("bkstart");
  EXPECT_TRUE(isWholeStamp(fileContents(disk_ + "/BATSTART").value_or("")));
  EXPECT_EQ(fileContents(disk_ + "/ERRLIST.TMP"), std::nullopt);

  // Taken between the two runs, so the comparison below shows what bkreport alone drew.
  const std::string before = box_.contents("../s/screen.img").value_or("");
  runOnDisk("bkreport");
  const std::optional<std::string> after = box_.contents("../s/screen.img");
  EXPECT_EQ(reportShown(before, after), Report::kBareBox);
  EXPECT_TRUE(screenHolds(after, "Total backup time:"));
}

TEST_F(FullDiskTest, AStampTheDiskCannotHoldIsNotLeftAndTheReportSaysSo) {
  showPrompt(box_, "C:\\>e:nightly");
  box_.put("nightly.bat", "backup /b=\"C:\\NIGHTLY.CLG\"\r\n");
  box_.put("NIGHTLY.CLG", "a message\r\n");
  // Stands for an earlier run's list and has to be written while there is still room. bkstart ends
  // when its stamp fails and leaves this list, so bkreport still finds the log with its message
  // and warns.
  std::ofstream(disk_ + "/ERRLIST.TMP", std::ios::binary) << "e:nightly.BAT\r\nC:\\NIGHTLY.CLG\r\n";
  fillDisk();

  runOnDisk("bkstart");
  EXPECT_EQ(fileContents(disk_ + "/BATSTART"), std::nullopt);

  const std::string before = box_.contents("../s/screen.img").value_or("");
  runOnDisk("bkreport");
  const std::optional<std::string> after = box_.contents("../s/screen.img");
  EXPECT_TRUE(screenHolds(after, "Start time not available"));
  EXPECT_EQ(reportShown(before, after), Report::kWarning);
}

// The textfile folder fills up: the report is what it would be, but its metrics file is
// not written, so last night's is removed, a line says so, and the status is no good
// night's.
TEST_F(FullDiskTest, AMetricsFileTheDiskCannotHoldIsRemovedAndTheNightIsNoGoodOne) {
  const std::string metrics = disk_ + "/metrics";
  ASSERT_EQ(mkdir(metrics.c_str(), 0755), 0);
  box_.put("ERRLIST.TMP", "nightly.BAT\r\nNIGHTLY.CLG\r\n");
  box_.put("NIGHTLY.CLG", "");
  support::Variables variables = box_.variables(false);
  variables["KESTREL_METRICS_DIR"] = metrics;
  variables["KESTREL_EXIT_STATUS"] = "1";
  const std::string file = metrics + "/" + platform::metricsFileName({"NIGHTLY.BAT", box_.work()});
  support::RunOutcome good =
      support::runProgram(support::programPath("bkreport"), box_.work(), variables);
  ASSERT_EQ(good.exitStatus, 0) << good.errors;
  ASSERT_TRUE(fileContents(file).has_value());

  fillDisk();
  support::RunOutcome full =
      support::runProgram(support::programPath("bkreport"), box_.work(), variables);
  EXPECT_EQ(full.exitStatus, 4);
  EXPECT_EQ(full.output, good.output);
  EXPECT_EQ(full.errors, "bkreport: the metrics file " + file +
                             " was not written: No space left on device; the old one is removed\n");
  EXPECT_EQ(fileContents(file), std::nullopt);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(metrics),
                          std::filesystem::directory_iterator()),
            0)
      << "nothing left behind";
}

}  // namespace
}  // namespace faults
}  // namespace kestrel
