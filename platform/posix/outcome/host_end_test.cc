#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "common/platform.h"
#include "platform/hosted/outcome/exit_status.h"
#include "platform/hosted/outcome/metrics_text.h"
#include "platform/posix/host.h"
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
    ASSERT_EQ(pipe2(output_, O_NONBLOCK), 0);
    ASSERT_EQ(pipe2(errors_, O_NONBLOCK), 0);
    failing_.begun = true;
    failing_.batchName = "NIGHTLY.BAT";
    failing_.logsListed = 1;
    failing_.logsWithMessage = 1;
    failing_.failingLogs = {FailingLog{"NIGHTLY.CLG", "", 18}};
    failing_.verdictReached = true;
  }
  void TearDown() override {
    for (int fd : {output_[0], output_[1], errors_[0], errors_[1]}) close(fd);
    if (!root_.empty()) fs::remove_all(root_);
  }

  // The end of a report in /srv/backup at 1000 s, with `variables`.
  ProgramEndContext endAt(int64_t unixSeconds, bool plainRows,
                          const EnvironmentVariables& variables) const {
    ProgramEndContext context;
    context.variables = variables;
    context.plainRowsPrinted = plainRows;
    context.unixSeconds = unixSeconds;
    context.folder = "/srv/backup";
    return context;
  }
  int passOn(const ReportOutcome& outcome, bool plainRows, const EnvironmentVariables& variables) {
    const std::unique_ptr<HostEnd> host =
        posixEnd(output_[1], errors_[1], variableOf(variables, kMetricsFolderVariable));
    return passOnReportOutcome(outcome, endAt(1000, plainRows, variables), *host);
  }
  void passOnStart(const RunStart& start, int64_t unixSeconds,
                   const EnvironmentVariables& variables) {
    const std::unique_ptr<HostEnd> host =
        posixEnd(output_[1], errors_[1], variableOf(variables, kMetricsFolderVariable));
    passOnRunStart(start, endAt(unixSeconds, false, variables), *host);
  }
  static std::string drained(int fd) {
    std::string all;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) all.append(buffer, got);
    return all;
  }
  std::string printed() { return drained(output_[0]); }
  std::string complaints() { return drained(errors_[0]); }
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
  ended.noVerdict = NoVerdict{NoVerdictReason::kLogNotOpened, "D:\\NIGHTLY.DLG", 76};
  passOn(ended, true, {});
  EXPECT_EQ(printed(),
            "NIGHTLY.CLG: 18 bytes\n"
            "BATSTART was not written by this run, so the total time is not shown.\n"
            "No verdict: D:\\NIGHTLY.DLG: drive D: is not mapped (set KESTREL_DRIVE_D).\n");
}

TEST_F(PassOnOutcomeTest, AProgramThatMadeNoReportPassesNothingOn) {
  const EnvironmentVariables asked{{"KESTREL_EXIT_STATUS", "1"}, {"KESTREL_METRICS_DIR", root_}};
  EXPECT_EQ(passOn(ReportOutcome{}, true, asked), 0);
  EXPECT_EQ(printed(), "");
  EXPECT_TRUE(fs::is_empty(root_));
}

// The report is the same whether or not its metrics file can be written; a file that
// cannot be is told of on standard error, which cron mails and the journal keeps.
TEST_F(PassOnOutcomeTest, AMetricsFileThatCannotBeWrittenIsToldOfAndChangesNothingElse) {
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
    EXPECT_EQ(passOn(failing_, true, asked), 1);
    EXPECT_EQ(printed(), "NIGHTLY.CLG: 18 bytes\n");
    const std::string told = complaints();
    if (std::string(c.complaint).empty()) {
      EXPECT_EQ(told, "");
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
  const struct {
    mode_t mode;
    bool warned;
  } cases[] = {{01777, true}, {0777, true},  {0773, true},
               {0775, false}, {0770, false}, {0755, false}};
  for (const auto& c : cases) {
    ASSERT_EQ(chmod(root_.c_str(), c.mode), 0);
    passOn(failing_, false, {{"KESTREL_METRICS_DIR", root_}});
    EXPECT_EQ(complaints(), c.warned ? "bkreport: warning: any user may write to " + root_ +
                                           ", and so plant or replace " +
                                           metricsFileName({"NIGHTLY.BAT", "/srv/backup"}) + "\n"
                                     : "")
        << std::oct << c.mode;
    EXPECT_TRUE(fs::exists(metricsPath(root_)));
  }
  ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
}

// A good night whose file could not be written is no good night to a scheduler; the old
// file goes where it can, so the rules take no night before for this one.
TEST_F(PassOnOutcomeTest, AFileThatCannotBeWrittenIsAFailureAndTheOldOneGoes) {
  ReportOutcome allEmpty = failing_;
  allEmpty.logsWithMessage = 0;
  allEmpty.failingLogs.clear();
  const EnvironmentVariables asked{{"KESTREL_EXIT_STATUS", "1"}, {"KESTREL_METRICS_DIR", root_}};
  ASSERT_EQ(passOn(allEmpty, false, asked), 0);
  ASSERT_TRUE(fs::exists(metricsPath(root_)));
  // A file system that takes no more than a few bytes of the file, as a full one.
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit few{100, 100};
    setrlimit(RLIMIT_FSIZE, &few);
    _exit(passOn(allEmpty, false, asked));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kExitMetricsNotWritten) << status;
  EXPECT_EQ(complaints(), "bkreport: the metrics file " + metricsPath(root_) +
                              " was not written: File too large; the old one is removed\n");
  EXPECT_FALSE(fs::exists(metricsPath(root_)));
  EXPECT_TRUE(fs::is_empty(root_)) << "nothing left behind";
}

// A night without a list files its report under no batch file; the folder's next report
// with a verdict on a known one ends that night, so its file goes.
TEST_F(PassOnOutcomeTest, AReportOfAKnownBatchFileRemovesTheFoldersUnknownFile) {
  ReportOutcome noList;
  noList.begun = true;
  noList.noVerdict = NoVerdict{NoVerdictReason::kNoList, "", 0};
  ReportOutcome unknownWithVerdict;  // bkreport by hand on a list of no batch name
  unknownWithVerdict.begun = true;
  unknownWithVerdict.verdictReached = true;
  ReportOutcome knownWithoutVerdict = failing_;
  knownWithoutVerdict.verdictReached = false;
  const std::string unknown = root_ + "/" + metricsFileName({"", "/srv/backup"});
  const struct {
    const ReportOutcome* next;
    bool removed;
  } cases[] = {{&unknownWithVerdict, false}, {&knownWithoutVerdict, false}, {&failing_, true}};
  for (const auto& c : cases) {
    passOn(noList, false, {{"KESTREL_METRICS_DIR", root_}});
    ASSERT_TRUE(fs::exists(unknown));
    passOn(*c.next, false, {{"KESTREL_METRICS_DIR", root_}});
    EXPECT_EQ(fs::exists(unknown), !c.removed);
  }
}

// bkstart's end files the run's start with the report of its batch file, keeping that
// report's series; the report keeps the start in turn.
TEST_F(PassOnOutcomeTest, TheRunsStartGoesIntoTheReportsFile) {
  RunStart start;
  start.begun = true;
  start.batchName = "NIGHTLY.BAT";
  const EnvironmentVariables asked{{"KESTREL_METRICS_DIR", root_}};
  passOnStart(start, 900, asked);
  passOn(failing_, false, asked);
  const std::string reported = contentOf(metricsPath(root_));
  const std::string started =
      "kestrel_run_started_timestamp_seconds{batch=\"NIGHTLY.BAT\",folder=\"/srv/backup\"} 900\n";
  EXPECT_NE(reported.find(started), std::string::npos) << reported;
  EXPECT_NE(reported.find("kestrel_report_timestamp_seconds{batch=\"NIGHTLY.BAT\",folder=\"/srv/"
                          "backup\"} 1000\n"),
            std::string::npos)
      << reported;
  passOnStart(start, 87300, asked);
  const std::string restarted = contentOf(metricsPath(root_));
  EXPECT_EQ(restarted.find(started), std::string::npos) << restarted;
  EXPECT_NE(restarted.find("kestrel_error_logs_with_message{batch=\"NIGHTLY.BAT\",folder=\"/srv/"
                           "backup\"} 1\n"),
            std::string::npos)
      << restarted;
  EXPECT_EQ(printed() + complaints(), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
}

TEST(ReportExitStatusTest, TheVerdictOnlyWhenAskedFor) {
  ReportOutcome allEmpty;
  allEmpty.begun = true;
  allEmpty.logsListed = 2;
  allEmpty.verdictReached = true;
  ReportOutcome aMessage = allEmpty;
  aMessage.logsWithMessage = 1;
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

// A night whose logs are all empty is a good one only when the batch file did not fail
// and its metrics were written; the verdict's own failures come first.
TEST(ReportExitStatusTest, ABatchFileThatFailedOrMetricsNotWrittenAreNoGoodNight) {
  ReportOutcome allEmpty;
  allEmpty.begun = true;
  allEmpty.verdictReached = true;
  ReportOutcome aMessage = allEmpty;
  aMessage.logsWithMessage = 1;
  ReportOutcome noVerdict;
  noVerdict.begun = true;
  const struct {
    const char* batchStatus;  // nullptr: unset
    bool metricsNotWritten;
    int allEmpty, aMessage, noVerdict;
  } cases[] = {
      {nullptr, false, 0, 1, 2}, {"0", false, 0, 1, 2},    {"1", false, 3, 1, 2},
      {"-1", false, 3, 1, 2},    {"255", true, 3, 1, 2},   {nullptr, true, 4, 1, 2},
      {"0", true, 4, 1, 2},      {"oops", false, 0, 1, 2},
  };
  for (const auto& c : cases) {
    EnvironmentVariables variables{{"KESTREL_EXIT_STATUS", "1"}};
    if (c.batchStatus != nullptr) variables["KESTREL_BATCH_STATUS"] = c.batchStatus;
    SCOPED_TRACE(std::string(c.batchStatus ? c.batchStatus : "(unset)") +
                 (c.metricsNotWritten ? ", metrics not written" : ""));
    EXPECT_EQ(reportExitStatus(allEmpty, variables, c.metricsNotWritten), c.allEmpty);
    EXPECT_EQ(reportExitStatus(aMessage, variables, c.metricsNotWritten), c.aMessage);
    EXPECT_EQ(reportExitStatus(noVerdict, variables, c.metricsNotWritten), c.noVerdict);
    variables.erase("KESTREL_EXIT_STATUS");
    EXPECT_EQ(reportExitStatus(allEmpty, variables, c.metricsNotWritten), 0) << "not asked";
  }
}

// The batch file's own failure is told under the plain rows, after the report's lines.
TEST_F(PassOnOutcomeTest, ABatchFileThatFailedIsToldUnderThePlainRows) {
  const EnvironmentVariables failed{{"KESTREL_BATCH_STATUS", "2"}};
  EXPECT_EQ(passOn(failing_, true, failed), 0);
  EXPECT_EQ(printed(), "NIGHTLY.CLG: 18 bytes\nThe batch file ended with status 2.\n");
  passOn(failing_, true, {{"KESTREL_BATCH_STATUS", "0"}});
  EXPECT_EQ(printed(), "NIGHTLY.CLG: 18 bytes\n");
  passOn(failing_, false, failed);
  EXPECT_EQ(printed(), "") << "the box on a screen is all there is";
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
