/*
 * Drives passOnReportOutcome with real pipes and a temporary directory, so a test can read back
 * what was printed, what was complained of and what was written to disk. The fixture starts from
 * one failing outcome that has a verdict; a test copies or reuses it, calls passOn and then drains
 * the pipes. Draining empties a pipe, so a second call in the same test is judged by its own text
 * alone. The exit status rules are also checked by themselves through reportExitStatus, with
 * neither pipes nor files.
 */
#include "platform/posix/outcome/pass_on_outcome.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "common/platform.h"
#include "platform/hosted/outcome/metrics_text.h"
#include "platform/posix/testing/test_hooks.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace platform {
namespace {

namespace fs = std::filesystem;

class PassOnOutcomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = support::makeTemporaryDirectory("kestrel_pass_on");
    ASSERT_FALSE(root_.empty());
    // Non-blocking, because the write ends stay open in this process: a read from an empty pipe
    // then fails at once, where a blocking one would wait for an end of file that never comes.
    ASSERT_EQ(pipe2(output_, O_NONBLOCK), 0);
    ASSERT_EQ(pipe2(errors_, O_NONBLOCK), 0);
    failing_.begun = true;
    failing_.batchName = "NIGHTLY.BAT";
    failing_.logsListed = 1;
    failing_.logsWithMessage = 1;
    // The counts above agree with this list of one, and its 18 comes back in the row "NIGHTLY.CLG:
    // 18 bytes".
    failing_.failingLogs = {FailingLog{"NIGHTLY.CLG", "", 18}};
    failing_.verdictReached = true;
  }
  void TearDown() override {
    // Runs even when an assertion stopped SetUp: descriptors not yet opened are still -1, for
    // which close only fails.
    for (int fd : {output_[0], output_[1], errors_[0], errors_[1]}) close(fd);
    if (!root_.empty()) fs::remove_all(root_);
  }

  // The time 1000 and the folder "/srv/backup" are fixed because the expected series and
  // metricsPath repeat them.
  int passOn(const ReportOutcome& outcome, bool plainRows, const EnvironmentVariables& variables) {
    return passOnReportOutcome(outcome, ProgramEndContext{variables, plainRows, output_[1], 1000,
                                                          "/srv/backup", errors_[1]});
  }
  // Takes what was written since the last call. The loop ends on 0 or on the error that an empty
  // non-blocking pipe gives, so silence comes back as an empty string.
  static std::string drained(int fd) {
    std::string all;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, got);
    return all;
  }
  std::string printed() { return drained(output_[0]); }
  std::string complaints() { return drained(errors_[0]); }
  // The file name is made from the batch name and the folder, so both must match those of failing_
  // and passOn.
  std::string metricsPath(const std::string& directory) const {
    return directory + "/" + metricsFileName({"NIGHTLY.BAT", "/srv/backup"});
  }
  static std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string root_;
  int output_[2] = {-1, -1};
  int errors_[2] = {-1, -1};
  ReportOutcome failing_;
};

// The status is 0 in spite of the failing log, since KESTREL_EXIT_STATUS is not set.
TEST_F(PassOnOutcomeTest, TheFailingLogsFollowOnlyPlainRows) {
  EXPECT_EQ(passOn(failing_, true, {}), 0);
  EXPECT_EQ(printed(), "NIGHTLY.CLG: 18 bytes\n");
  EXPECT_EQ(passOn(failing_, false, {}), 0);  // a terminal or a screen image showed the box
  EXPECT_EQ(printed(), "");
}

// The logs the report did look at come first, then why it went no further: a reader
// sees what was found before what was not.
TEST_F(PassOnOutcomeTest, TheFailingLogsComeBeforeTheReasonsForNoVerdict) {
  ReportOutcome ended = failing_;
  ended.verdictReached = false;
  ended.startTimeRefused = WorkFileOrigin::kBeforeTheRun;
  // The expected line names both the drive and its variable, D: and KESTREL_DRIVE_D, as the path's
  // first letter gives them.
  ended.noVerdict = NoVerdict{NoVerdictReason::kLogNotOpened, "D:\\NIGHTLY.DLG", 76};
  passOn(ended, true, {});
  EXPECT_EQ(printed(),
            "NIGHTLY.CLG: 18 bytes\n"
            "BATSTART was not written by this run, so the total time is not shown.\n"
            "No verdict: D:\\NIGHTLY.DLG: drive D: is not mapped (set KESTREL_DRIVE_D).\n");
}

TEST_F(PassOnOutcomeTest, AProgramThatMadeNoReportPassesNothingOn) {
  // Both variables are set, so the 0 and the empty directory come from the blank outcome and not
  // from a lack of asking.
  const EnvironmentVariables asked{{"KESTREL_EXIT_STATUS", "1"}, {"KESTREL_METRICS_DIR", root_}};
  EXPECT_EQ(passOn(ReportOutcome{}, true, asked), 0);
  EXPECT_EQ(printed(), "");
  EXPECT_TRUE(fs::is_empty(root_));
}

// The report is the same whether or not its metrics file can be written; a file that
// cannot be is told of on standard error, which cron mails and the journal keeps.
TEST_F(PassOnOutcomeTest, AMetricsFileThatCannotBeWrittenIsToldOfAndChangesNothingElse) {
  // A plain file where a directory is expected makes the write fail in another way than a missing
  // directory does.
  const std::string aFile = root_ + "/a_file";
  std::ofstream(aFile) << "";
  const struct {
    std::string directory;
    const char* complaint;  // empty: written
  } cases[] = {
      {root_, ""},
      {root_ + "/missing", "No such file or directory"},
      {aFile, "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directory);
    const EnvironmentVariables asked{{"KESTREL_EXIT_STATUS", "1"},
                                     {"KESTREL_METRICS_DIR", c.directory}};
    // The failing log alone makes the status 1, and it stays 1 in the two cases whose metrics file
    // fails.
    EXPECT_EQ(passOn(failing_, true, asked), 1);
    EXPECT_EQ(printed(), "NIGHTLY.CLG: 18 bytes\n");
    const std::string told = complaints();
    if (std::string(c.complaint).empty()) {
      EXPECT_EQ(told, "");
      // Only one series is looked for, so the rest of the file's text may change without breaking
      // this test.
      EXPECT_NE(contentOf(metricsPath(c.directory))
                    .find("kestrel_report_timestamp_seconds{batch="
                          "\"NIGHTLY.BAT\",folder=\"/srv/backup\"} "
                          "1000\n"),
                std::string::npos);
    } else {
      EXPECT_EQ(told, "bkreport: the metrics file " + metricsPath(c.directory) +
                          " was not written: " + c.complaint + "\n");
    }
  }
}

TEST_F(PassOnOutcomeTest, AFolderAnyUserMayWriteToIsWarnedOf) {
  // The sticky bit keeps users from replacing each other's files but still lets any of them create
  // a name first, so the warning is due here too.
  ASSERT_EQ(chmod(root_.c_str(), 01777), 0);
  passOn(failing_, false, {{"KESTREL_METRICS_DIR", root_}});
  EXPECT_EQ(complaints(), "bkreport: warning: any user may write to " + root_ +
                              ", and so plant or replace " +
                              metricsFileName({"NIGHTLY.BAT", "/srv/backup"}) + "\n");
  // The warning does not hold back the file.
  EXPECT_TRUE(fs::exists(metricsPath(root_)));
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  passOn(failing_, false, {{"KESTREL_METRICS_DIR", root_}});
  EXPECT_EQ(complaints(), "");
}

TEST(ReportExitStatusTest, TheVerdictOnlyWhenAskedFor) {
  ReportOutcome allEmpty;
  allEmpty.begun = true;
  allEmpty.logsListed = 2;
  allEmpty.verdictReached = true;
  ReportOutcome aMessage = allEmpty;
  aMessage.logsWithMessage = 1;
  // The failing log is kept on purpose: the missing verdict outranks it, so the table expects 2
  // here and not 1.
  ReportOutcome noVerdict = aMessage;  // ended during the scan, after a failing log
  noVerdict.verdictReached = false;
  ReportOutcome noReport;  // bkstart, which tells nothing
  const struct {
    const char* asked;  // nullptr: unset
    int allEmpty, aMessage, noVerdict, noReport;
  } cases[] = {
      {nullptr, 0, 0, 0, 0}, {"", 0, 0, 0, 0},    {"0", 0, 0, 0, 0},
      {"1", 0, 1, 2, 0},     {"yes", 0, 1, 2, 0}, {"00", 0, 1, 2, 0},  // only a plain "0" says no
  };
  for (const auto& c : cases) {
    EnvironmentVariables variables{{"PATH", "/bin"}};
    if (c.asked != nullptr) variables["KESTREL_EXIT_STATUS"] = c.asked;
    const char* shown = c.asked ? c.asked : "(unset)";
    EXPECT_EQ(reportExitStatus(allEmpty, variables), c.allEmpty) << shown;
    EXPECT_EQ(reportExitStatus(aMessage, variables), c.aMessage) << shown;
    EXPECT_EQ(reportExitStatus(noVerdict, variables), c.noVerdict) << shown;
    EXPECT_EQ(reportExitStatus(noReport, variables), c.noReport) << shown;
  }
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
