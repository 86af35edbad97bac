// The report's verdict for monitoring, on Linux: the exit status KESTREL_EXIT_STATUS
// asks for, the metrics file KESTREL_METRICS_DIR asks for (with bkstart's start in it),
// read by Debian's node exporter and checked by promtool, and the failing logs named
// under the plain rows.

// In this file:
//   The report as cron runs it: the fixture, a work directory and a metrics folder.
//   The exit status: the verdict in it when asked for; bkstart's always 0; a batch file
//     that fails half way; a signal before the verdict.
//   The run's start: bkstart's, beside the last report.
//   The plain rows: the logs that hold a message, named under the box.
//   The metrics file: what each night writes, a file that cannot be written, the file of
//     a night without a list.
//   Other readers: promtool and chronic.
//   Readers at the wrong moment: a pipe whose reader left; a file read while replaced.
//   The node exporter: the series it serves, of folders apart in a byte that is no UTF-8.

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/hosted/outcome/metrics_text.h"
#include "tests/e2e/node_exporter.h"
#include "tests/e2e/work_directory.h"
#include "tests/support/program_run.h"
#include "tests/support/screen_rows.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace e2e {
namespace {

// ---- The report as cron runs it -------------------------------------------------

using support::programDirectory;
using support::programPath;
using support::RunOutcome;
using support::Variables;

// This tool and the next are optional on a test machine; the tests that need them skip when
// installed finds no executable.
constexpr char kPromtool[] = "/usr/bin/promtool";
constexpr char kChronic[] = "/usr/bin/chronic";
// 12 minutes and 34 seconds are 754 seconds. This time, read as UTC, and the Unix time below name
// the same moment and have to be changed together.
constexpr char kTwelveMinutesPastTen[] = "2026-12-22 10:12:34";  // 754 s after the stamp
constexpr char kThatMoment[] = "1797934354";                     // in Unix time

bool installed(const char* program) { return access(program, X_OK) == 0; }

// The last line gets a newline too, so the result can be compared with a complete file or with the
// tail of an output.
std::string lineEnded(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class MonitoringTest : public WorkDirectoryTest {
 protected:
  void SetUp() override {
    WorkDirectoryTest::SetUp();
    // A skip or fatal failure in the base class returns from the base's SetUp only, so it has to
    // be looked for here before the work directory is used.
    if (IsSkipped() || HasFatalFailure()) return;
    metrics_ = support::makeTemporaryDirectory("kestrel_e2e_metrics");
    ASSERT_FALSE(metrics_.empty());
    put("BATSTART", " 36000 \r\n");
    put("EMPTY.CLG", "");
    put("FULL.DLG", "Cannot read /srv\n");  // 17 bytes
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when no metrics directory was made and the path is
    // still empty.
    if (!metrics_.empty()) std::filesystem::remove_all(metrics_);
    WorkDirectoryTest::TearDown();
  }

  // As cron runs it: no terminal, no screen, the report printed as plain rows.
  Variables unattended(const Variables& extra = {}) const {
    Variables variables = {{"PATH", programDirectory() + ":/usr/bin:/bin"},
                           {"TZ", "UTC"},
                           {"LD_PRELOAD", support::fakeClockLibrary()},
                           {"FAKETIME", kTwelveMinutesPastTen}};
    for (const auto& [name, value] : extra) variables[name] = value;
    return variables;
  }
  RunOutcome report(const Variables& extra = {}, bool quiet = true) const {
    RunOutcome outcome =
        support::runProgram(programPath("bkreport"), directory_, unattended(extra));
    EXPECT_TRUE(outcome.exited) << (outcome.timedOut ? "timed out" : "killed");
    if (quiet) {
      EXPECT_EQ(outcome.errors, "");
    }
    return outcome;
  }
  std::string metricsFile(const std::string& name) const {
    std::ifstream in(metrics_ + "/" + name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // The file and the labels of the batch `batch` (as the box shows it) in the work
  // directory.
  std::string metricsFileOf(const std::string& batch) const {
    return platform::metricsFileName({batch, directory_});
  }
  std::string labelsOf(const std::string& batch) const {
    return "{batch=\"" + platform::escapedLabelValue(batch) + "\",folder=\"" +
           platform::escapedLabelValue(directory_) + "\"}";
  }
  std::set<std::string> metricsEntries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(metrics_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  std::string metrics_;
};

// ---- The exit status ------------------------------------------------------------

// The work directory as each outcome leaves it.
struct Outcome {
  const char* name;
  const char* list;  // nullptr: no ERRLIST.TMP
  // 0 means no listed log holds a message, 1 that at least one does, and 2 that no verdict was
  // reached.
  int status;        // with KESTREL_EXIT_STATUS set
};
const Outcome kOutcomes[] = {
    {"all empty", "nightly.BAT\r\nEMPTY.CLG\r\nGONE.ELG\r\n", 0},
    {"a log holds a message", "nightly.BAT\r\nEMPTY.CLG\r\nFULL.DLG\r\n", 1},
    {"no list", nullptr, 2},
    {"ended before the verdict", "nightly.BAT\r\nFULL.DLG\r\n\r\n", 2},  // a blank path
    {"no dot in the batch name", "nightly\r\nFULL.DLG\r\n", 2},
};

TEST_F(MonitoringTest, TheExitStatusCarriesTheVerdictWhenAskedFor) {
  for (const Outcome& o : kOutcomes) {
    SCOPED_TRACE(o.name);
    // The previous case's list has to go, or the "no list" case would find one.
    std::filesystem::remove(path("ERRLIST.TMP"));
    if (o.list != nullptr) put("ERRLIST.TMP", o.list);
    const RunOutcome plain = report();
    EXPECT_EQ(plain.exitStatus, 0);
    // Set but empty, or set to 0, counts as not asked for.
    for (const char* asked : {"", "0"}) {
      EXPECT_EQ(report({{"KESTREL_EXIT_STATUS", asked}}).exitStatus, 0) << "[" << asked << "]";
    }
    const RunOutcome verdict = report({{"KESTREL_EXIT_STATUS", "1"}});
    EXPECT_EQ(verdict.exitStatus, o.status);
    EXPECT_EQ(verdict.output, plain.output) << "only the status changes";
  }
}

TEST_F(MonitoringTest, BkstartAlwaysExitsZeroSoASetEBatchFileGoesOn) {
  put("nightly.bat", "bkstart\n: backup /b=\"FULL.DLG\"\necho the backups ran\n");
  for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
           {"/bin/sh", "-e", "nightly.bat"}, {programPath("bkstart")}}) {
    const RunOutcome outcome = support::runCommand(
        command, directory_,
        unattended({{"KESTREL_EXIT_STATUS", "1"}, {"KESTREL_METRICS_DIR", metrics_}}), 10);
    EXPECT_EQ(outcome.exitStatus, 0) << command.back();
    if (command.size() > 1) {
      EXPECT_EQ(outcome.output, "the backups ran\n");
    }
  }
  // Each run's start, under the batch file found and under none.
  EXPECT_EQ(metricsEntries(),
            (std::set<std::string>{metricsFileOf("NIGHTLY.BAT"), metricsFileOf("")}));
}

// A backup that fails ends a `set -e` batch file before its last line: the report runs
// from the EXIT trap, which hands it the batch file's status. The night still reports,
// its failure is told and filed, and the script's status is the report's, never 0 after
// a failure; a batch file without `set -e` gathers its backups' statuses for the report
// at its end.
TEST_F(MonitoringTest, ABatchFileThatFailsHalfWayReportsItsOwnFailure) {
  const std::string trap = "set -e\ntrap 'KESTREL_BATCH_STATUS=$? bkreport' EXIT\nbkstart\n";
  const struct {
    const char* night;
    std::string batch;
    int status;         // with KESTREL_EXIT_STATUS
    int statusUnasked;  // without it: the failing step's own
    const char* verdict;
    int batchStatus;
  } nights[] = {
      {"the failing backup wrote its log",
       trap +
           "echo 'cannot read /srv' > FULL.DLG; false /b=\"FULL.DLG\"\n: backup /b=\"EMPTY.CLG\"\n",
       1, 1, "*WARNING*  1 error log file contains a message.", 1},
      {"a failing step that wrote no log",
       trap + ": backup /b=\"EMPTY.CLG\"\n(exit 5)\n: backup /b=\"EMPTY.CLG\"\n", 3, 5,
       "All error log files are empty.", 5},
      {"a good night", trap + ": backup /b=\"EMPTY.CLG\"\n", 0, 0, "All error log files are empty.",
       0},
      {"the report at its end only",
       "bkstart\nstatus=0\n: backup /b=\"EMPTY.CLG\" || status=$?\n"
       "sh -c 'exit 4' /b=\"EMPTY.CLG\" || status=$?\n: backup\nKESTREL_BATCH_STATUS=$status "
       "bkreport\n",
       3, 0, "All error log files are empty.", 4},
  };
  for (const char* shell : {"/bin/sh", "/bin/bash"}) {
    for (const auto& n : nights) {
      SCOPED_TRACE(std::string(shell) + ": " + n.night);
      put("FULL.DLG", "");
      put("nightly.bat", n.batch);
      const RunOutcome outcome = support::runCommand(
          {shell, "nightly.bat"}, directory_,
          unattended({{"KESTREL_EXIT_STATUS", "1"}, {"KESTREL_METRICS_DIR", metrics_}}), 10);
      EXPECT_EQ(outcome.exitStatus, n.status) << outcome.output << outcome.errors;
      EXPECT_NE(outcome.output.find(n.verdict), std::string::npos) << outcome.output;
      const std::string told =
          "The batch file ended with status " + std::to_string(n.batchStatus) + ".\n";
      EXPECT_EQ(outcome.output.size() >= told.size() &&
                    outcome.output.substr(outcome.output.size() - told.size()) == told,
                n.batchStatus != 0)
          << outcome.output;
      const std::map<std::string, double> samples =
          samplesOf(metricsFile(metricsFileOf("NIGHTLY.BAT")));
      EXPECT_EQ(samples.at("kestrel_verdict_reached" + labelsOf("NIGHTLY.BAT")), 1);
      EXPECT_EQ(samples.at("kestrel_batch_exit_status" + labelsOf("NIGHTLY.BAT")), n.batchStatus);
      const RunOutcome unasked = support::runCommand(
          {shell, "nightly.bat"}, directory_, unattended({{"KESTREL_METRICS_DIR", metrics_}}), 10);
      EXPECT_EQ(unasked.exitStatus, n.statusUnasked) << unasked.output << unasked.errors;
    }
  }
}

// A signal before the verdict (Ctrl-C, a stop from timeout or systemd, a hang-up) ends
// the report as Ctrl-C does: the box without a verdict, ended_early in the metrics, and
// the status of no verdict.
TEST_F(MonitoringTest, ASignalBeforeTheVerdictEndsTheReportAsCtrlCDoes) {
  put("ERRLIST.TMP", "nightly.BAT\r\nFULL.DLG\r\n");  // a warning, after the beep's wait
  const std::string labels = labelsOf("NIGHTLY.BAT");
  const std::string endedEarly = "kestrel_no_verdict_reason" + labels.substr(0, labels.size() - 1) +
                                 ",reason=\"ended_early\"}";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    showScreen(platform::blankScreenImage(25, 80));
    std::filesystem::remove(metrics_ + "/" + metricsFileOf("NIGHTLY.BAT"));
    Variables variables =
        unattended({{"KESTREL_EXIT_STATUS", "1"}, {"KESTREL_METRICS_DIR", metrics_}});
    variables["KESTREL_SCREEN"] = screenPath_;
    const RunOutcome outcome =
        support::runInterruptedProgram(programPath("bkreport"), directory_, variables, signal);
    EXPECT_TRUE(outcome.exited) << "ended by the signal itself";
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.output + outcome.errors, "");
    const platform::ScreenImage image = screen();
    EXPECT_NE(platform::rowText(image, 20).find("NIGHTLY.BAT"), std::string::npos);
    EXPECT_EQ(platform::rowText(image, 21).find("WARNING"), std::string::npos) << "no verdict";
    std::map<std::string, double> samples = samplesOf(metricsFile(metricsFileOf("NIGHTLY.BAT")));
    EXPECT_EQ(samples.count(endedEarly), 1u);
    EXPECT_EQ(samples[endedEarly], 1);
    EXPECT_EQ(samples["kestrel_verdict_reached" + labels], 0);
  }
}

// ---- The run's start ------------------------------------------------------------

// bkstart files the run's start with the last report of its batch file, which it keeps
// as it was; a run that never reports leaves its start later than that report.
TEST_F(MonitoringTest, TheRunsStartStandsBesideTheLastReport) {
  const std::string file = metricsFileOf("NIGHTLY.BAT");
  const std::string labels = labelsOf("NIGHTLY.BAT");
  const struct {
    const char* night;
    const char* batch;
    double started;
    double reported;  // 0: no report yet
  } nights[] = {
      {"the first run, killed before its report",
       "FAKETIME='2026-12-21 10:00:00' bkstart\nkill -9 $$\n", 1797847200, 0},
      {"a good night",
       "FAKETIME='2026-12-22 10:00:00' bkstart\n: backup /b=\"EMPTY.CLG\"\nbkreport\n", 1797933600,
       std::stod(kThatMoment)},
      {"a run killed before its report", "FAKETIME='2026-12-23 10:00:00' bkstart\nkill -9 $$\n",
       1798020000, std::stod(kThatMoment)},
  };
  for (const auto& n : nights) {
    SCOPED_TRACE(n.night);
    put("nightly.bat", n.batch);
    support::runCommand({"/bin/sh", "nightly.bat"}, directory_,
                        unattended({{"KESTREL_METRICS_DIR", metrics_}}), 10);
    EXPECT_EQ(metricsEntries(), std::set<std::string>{file});
    std::map<std::string, double> samples = samplesOf(metricsFile(file));
    EXPECT_EQ(samples["kestrel_run_started_timestamp_seconds" + labels], n.started);
    EXPECT_EQ(samples.count("kestrel_report_timestamp_seconds" + labels),
              n.reported != 0 ? 1u : 0u);
    if (n.reported != 0) {
      EXPECT_EQ(samples["kestrel_report_timestamp_seconds" + labels], n.reported);
      EXPECT_EQ(samples["kestrel_verdict_reached" + labels], 1) << "the report as it was";
    }
  }
}

// ---- The plain rows -------------------------------------------------------------

TEST_F(MonitoringTest, ThePlainRowsAreFollowedByTheLogsThatHoldAMessage) {
  put("D2.DLG", "x");
  put("ERRLIST.TMP", "nightly.BAT\r\nEMPTY.CLG\r\nFULL.DLG\r\nd2.dlg\r\nFULL.DLG\r\n");
  const std::string output = report().output;
  EXPECT_NE(output.find("3 error log files contain messages."), std::string::npos) << output;
  const std::string full = "FULL.DLG (" + path("FULL.DLG") + "): 17 bytes";
  const std::string tail = lineEnded({full, "d2.dlg (" + path("D2.DLG") + "): 1 byte", full});
  ASSERT_GE(output.size(), tail.size());
  EXPECT_EQ(output.substr(output.size() - tail.size()), tail) << output;
  EXPECT_NE(output.find("╝\n" + tail), std::string::npos) << "right under the box: " << output;

  // On a screen the box is all there is.
  run("bkreport", kTwelveMinutesPastTen);
}

// ---- The metrics file -----------------------------------------------------------

TEST_F(MonitoringTest, TheMetricsFileOfARun) {
  put("ERRLIST.TMP", "nightly.BAT\r\nEMPTY.CLG\r\nFULL.DLG\r\nGONE.ELG\r\n");
  const mode_t previous = umask(077);  // the collector must read it all the same
  report({{"KESTREL_METRICS_DIR", metrics_}});
  umask(previous);
  const std::string file = metricsFileOf("NIGHTLY.BAT");
  const std::map<std::string, double> samples = samplesOf(metricsFile(file));
  const std::string labels = labelsOf("NIGHTLY.BAT");
  const std::string reason = labels.substr(0, labels.size() - 1) + ",reason=";
  const std::map<std::string, double> expected = {
      {"kestrel_report_timestamp_seconds" + labels, std::stod(kThatMoment)},
      {"kestrel_verdict_reached" + labels, 1},
      {"kestrel_error_logs_listed" + labels, 3},
      {"kestrel_error_logs_with_message" + labels, 1},
      {"kestrel_error_logs_missing" + labels, 1},
      {"kestrel_backup_duration_seconds" + labels, 754},
      {"kestrel_no_verdict_reason" + reason + "\"no_list\"}", 0},
      {"kestrel_no_verdict_reason" + reason + "\"list_not_this_runs\"}", 0},
      {"kestrel_no_verdict_reason" + reason + "\"list_of_another_user\"}", 0},
      {"kestrel_no_verdict_reason" + reason + "\"list_older_than_stamp\"}", 0},
      {"kestrel_no_verdict_reason" + reason + "\"list_of_another_batch\"}", 0},
      {"kestrel_no_verdict_reason" + reason + "\"no_log_listed\"}", 0},
      {"kestrel_no_verdict_reason" + reason + "\"list_not_read\"}", 0},
      {"kestrel_no_verdict_reason" + reason + "\"log_not_opened\"}", 0},
      {"kestrel_no_verdict_reason" + reason + "\"name_too_long\"}", 0},
      {"kestrel_no_verdict_reason" + reason + "\"stamp_not_read\"}", 0},
      {"kestrel_no_verdict_reason" + reason + "\"screen_not_written\"}", 0},
      {"kestrel_no_verdict_reason" + reason + "\"ended_early\"}", 0},
  };
  EXPECT_EQ(samples, expected);
  struct stat status {};
  ASSERT_EQ(stat((metrics_ + "/" + file).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  EXPECT_EQ(metricsEntries(), std::set<std::string>{file});
}

TEST_F(MonitoringTest, EveryWayOfEndingWritesWhatTheReportFound) {
  const struct {
    const char* name;
    bool startTime;
    const char* list;   // nullptr: none
    const char* batch;  // as the box shows it: the file's and the labels'
    std::vector<std::pair<std::string, double>> samples;
  } cases[] = {
      {"no start time",
       false,
       "weekly.bat\r\nEMPTY.CLG\r\n",
       "WEEKLY.BAT",
       {{"kestrel_verdict_reached", 1}, {"kestrel_error_logs_listed", 1}}},
      {"no list, bkreport started by hand",
       true,
       nullptr,
       "",
       {{"kestrel_verdict_reached", 0},
        {"kestrel_error_logs_listed", 0},
        {"kestrel_backup_duration_seconds", 754},
        {"kestrel_no_verdict_reason/no_list", 1}}},
      {"ended during the scan",
       true,
       "d:\\jobs.d\\r\x82sum\x82.bat\r\nFULL.DLG\r\n\r\nEMPTY.CLG\r\n",
       "D:\\JOBS.D\\R\xC3\x89SUM\xC3\x89.BAT",
       {{"kestrel_verdict_reached", 0},
        {"kestrel_error_logs_listed", 2},
        {"kestrel_error_logs_with_message", 1},
        {"kestrel_no_verdict_reason/log_not_opened", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path("BATSTART"));
    std::filesystem::remove(path("ERRLIST.TMP"));
    if (c.startTime) put("BATSTART", " 36000 \r\n");
    if (c.list != nullptr) put("ERRLIST.TMP", c.list);
    report({{"KESTREL_METRICS_DIR", metrics_}});
    const std::string written = metricsFile(metricsFileOf(c.batch));
    const std::map<std::string, double> samples = samplesOf(written);
    std::string labels = labelsOf(c.batch);
    labels.pop_back();
    for (const auto& [series, value] : c.samples) {
      const size_t reason = series.find('/');
      const std::string name = reason == std::string::npos
                                   ? series + labels + "}"
                                   : series.substr(0, reason) + labels + ",reason=\"" +
                                         series.substr(reason + 1) + "\"}";
      ASSERT_EQ(samples.count(name), 1u) << name << "\nin:\n" << written;
      EXPECT_EQ(samples.at(name), value) << name;
    }
    EXPECT_EQ(written.find("kestrel_backup_duration_seconds") != std::string::npos, c.startTime)
        << written;
  }
}

// A night on which the list is not this run's still writes the batch file's own file, so
// the next good night clears what it said.
TEST_F(MonitoringTest, ANightWithoutAListReplacesTheBatchFilesOwnFile) {
  put("nightly.bat", "bkstart\n: backup /b=\"EMPTY.CLG\"\nbkreport\n");
  const Variables variables =
      unattended({{"KESTREL_METRICS_DIR", metrics_}, {"KESTREL_EXIT_STATUS", "1"}});
  const std::string file = metricsFileOf("NIGHTLY.BAT");
  const std::string labels = labelsOf("NIGHTLY.BAT");
  const std::string notThisRuns = "kestrel_no_verdict_reason" +
                                  labels.substr(0, labels.size() - 1) +
                                  ",reason=\"list_not_this_runs\"}";
  const struct {
    const char* night;
    mode_t listMode;  // last night's list left read-only: bkstart cannot replace it
    int status;
  } nights[] = {{"good", 0644, 0}, {"no list of this run's", 0444, 2}, {"good again", 0644, 0}};
  for (const auto& n : nights) {
    SCOPED_TRACE(n.night);
    if (contents("ERRLIST.TMP")) {
      const timeval lastNight[2] = {{time(nullptr) - 86400, 0}, {time(nullptr) - 86400, 0}};
      ASSERT_EQ(utimes(path("ERRLIST.TMP").c_str(), lastNight), 0);
      ASSERT_EQ(chmod(path("ERRLIST.TMP").c_str(), n.listMode), 0);
    }
    const RunOutcome outcome =
        support::runCommand({"/bin/sh", "nightly.bat"}, directory_, variables, 20);
    EXPECT_EQ(outcome.exitStatus, n.status) << outcome.output << outcome.errors;
    EXPECT_EQ(metricsEntries(), std::set<std::string>{file});
    std::map<std::string, double> samples = samplesOf(metricsFile(file));
    EXPECT_EQ(samples["kestrel_verdict_reached" + labels], n.status == 0 ? 1 : 0);
    EXPECT_EQ(samples[notThisRuns], n.status == 0 ? 0 : 1);
  }
}

// A metrics file that cannot be written changes nothing of the report but its status:
// a night whose logs are empty is no good night then, for a scheduler or chronic.
TEST_F(MonitoringTest, MetricsThatCannotBeWrittenAreToldOfAndNeverAGoodNight) {
  put("not_a_directory", "");
  const struct {
    const char* list;
    int status;  // with the file not written
  } nights[] = {{"nightly.BAT\r\nFULL.DLG\r\n", 1}, {"nightly.BAT\r\nEMPTY.CLG\r\n", 4}};
  const struct {
    std::string directory;
    const char* why;
  } cases[] = {
      {path("missing"), "No such file or directory"},
      {path("not_a_directory"), "Not a directory"},
  };
  for (const auto& n : nights) {
    put("ERRLIST.TMP", n.list);
    const RunOutcome without = report({{"KESTREL_EXIT_STATUS", "1"}});
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(n.list) + " into " + c.directory);
      const RunOutcome with =
          report({{"KESTREL_EXIT_STATUS", "1"}, {"KESTREL_METRICS_DIR", c.directory}}, false);
      EXPECT_EQ(with.exitStatus, n.status);
      EXPECT_EQ(with.output, without.output);
      EXPECT_EQ(with.errors, "bkreport: the metrics file " + c.directory + "/" +
                                 metricsFileOf("NIGHTLY.BAT") + " was not written: " + c.why +
                                 "\n");
      EXPECT_EQ(report({{"KESTREL_METRICS_DIR", c.directory}}, false).exitStatus, 0)
          << "not asked for";
    }
  }
  EXPECT_EQ(contents("not_a_directory"), "");
}

// The folder's night without a list is filed under no batch file; the next report
// there with a verdict ends it, so that its alert does not hold for 26 hours.
TEST_F(MonitoringTest, ANightWithoutAListIsClearedByTheNextGoodNight) {
  report({{"KESTREL_METRICS_DIR", metrics_}});
  EXPECT_EQ(metricsEntries(), std::set<std::string>{metricsFileOf("")});
  put("ERRLIST.TMP", "nightly.BAT\r\nEMPTY.CLG\r\n");
  report({{"KESTREL_METRICS_DIR", metrics_}});
  EXPECT_EQ(metricsEntries(), std::set<std::string>{metricsFileOf("NIGHTLY.BAT")});
}

// ---- Other readers --------------------------------------------------------------

// Batch files and folders whose names a rule of readable names alone would have made
// alike: each gets a file of its own, all written, each accepted by promtool.
TEST_F(MonitoringTest, EveryBatchAndFolderHasAFileOfItsOwnThatPromtoolAccepts) {
  if (!installed(kPromtool))
    GTEST_SKIP() << kPromtool << " is not installed (Debian package prometheus)";
  const std::string longStem(240, 'n');
  const struct {
    std::string folder;
    std::string list;
  } runs[] = {
      {"a", "db-main.bat\r\nFULL.DLG\r\n"},
      {"a", "db_main.bat\r\nFULL.DLG\r\n"},
      {"a", "nightly.bat\r\n"},
      {"b", "nightly.bat\r\n"},
      {"a", "r\x82sum\x82.bat\r\n"},  // two stems of one length, not ASCII
      {"a", "r\x8Asum\x8A.bat\r\n"},
      {"a", longStem + ".bat\r\n"},
      {"a", "say \"hi\".bat\r\n"},
      {"b", ""},  // no list
  };
  for (const auto& run : runs) {
    const std::string folder = path(run.folder);
    std::filesystem::create_directory(folder);
    std::filesystem::remove(folder + "/ERRLIST.TMP");
    if (!run.list.empty()) std::ofstream(folder + "/ERRLIST.TMP", std::ios::binary) << run.list;
    std::filesystem::copy_file(path("FULL.DLG"), folder + "/FULL.DLG",
                               std::filesystem::copy_options::overwrite_existing);
    const RunOutcome outcome = support::runProgram(programPath("bkreport"), folder,
                                                   unattended({{"KESTREL_METRICS_DIR", metrics_}}));
    EXPECT_EQ(outcome.errors, "") << run.list;
  }
  EXPECT_EQ(metricsEntries().size(), std::size(runs));
  for (const std::string& name : metricsEntries()) {
    const RunOutcome check = support::runCommand(
        {"/bin/sh", "-c",
         std::string(kPromtool) + " check metrics < '" + metrics_ + "/" + name + "'"},
        directory_, {{"PATH", "/usr/bin:/bin"}}, 30);
    EXPECT_EQ(check.exitStatus, 0) << name << ": " << check.output << check.errors;
    EXPECT_EQ(check.output + check.errors, "") << name;
  }
}

TEST_F(MonitoringTest, ChronicPrintsTheReportWhenALogHoldsAMessage) {
  if (!installed(kChronic))
    GTEST_SKIP() << kChronic << " is not installed (Debian package moreutils)";
  const struct {
    const char* list;
    const char* asked;
    int status;
    bool printed;
  } cases[] = {
      {"nightly.BAT\r\nFULL.DLG\r\n", "1", 1, true},
      {"nightly.BAT\r\nEMPTY.CLG\r\n", "1", 0, false},
      {"nightly.BAT\r\nFULL.DLG\r\n", nullptr, 0, false},  // not asked: silent, as before
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.list) + (c.asked ? " asked" : " not asked"));
    put("ERRLIST.TMP", c.list);
    Variables extra;
    if (c.asked != nullptr) extra["KESTREL_EXIT_STATUS"] = c.asked;
    const RunOutcome outcome =
        support::runCommand({kChronic, programPath("bkreport")}, directory_, unattended(extra), 10);
    EXPECT_EQ(outcome.exitStatus, c.status);
    if (c.printed) {
      EXPECT_NE(outcome.output.find("*WARNING*  1 error log file contains a message."),
                std::string::npos)
          << outcome.output;
      EXPECT_NE(outcome.output.find("FULL.DLG (" + path("FULL.DLG") + "): 17 bytes\n"),
                std::string::npos)
          << outcome.output;
    } else {
      EXPECT_EQ(outcome.output + outcome.errors, "");
    }
  }
}

// ---- Readers at the wrong moment ------------------------------------------------

// The wait status of bkreport run as cron runs it, but with its standard output a pipe
// whose reader has gone, as after `| head`; what it wrote to standard error in `errors`.
int reportIntoAPipeWithoutReader(const std::string& directory, const Variables& variables,
                                 std::string* errors) {
  int rows[2], input[2], messages[2];
  if (pipe2(rows, O_CLOEXEC) != 0 || pipe2(input, O_CLOEXEC) != 0 ||
      pipe2(messages, O_CLOEXEC) != 0) {
    return -1;
  }
  close(rows[0]);   // the reader, gone before the program starts
  close(input[1]);  // nothing to read
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    dup2(input[0], 0);
    dup2(rows[1], 1);
    dup2(messages[1], 2);
    // Left at its default, the signal of a write into the pipe ends a program.
    signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (chdir(directory.c_str()) != 0) _exit(126);
    support::replaceProcess({programPath("bkreport")}, variables);
  }
  close(rows[1]);
  close(input[0]);
  close(messages[1]);
  char buffer[4096];
  ssize_t got;
  while ((got = read(messages[0], buffer, sizeof buffer)) > 0) errors->append(buffer, got);
  close(messages[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// A reader that goes away costs the rows it did not read, not the verdict: the program
// ends as it would have, and its metrics file is written.
TEST_F(MonitoringTest, AReaderThatWentAwayCostsTheRowsAndNothingElse) {
  put("ERRLIST.TMP", "nightly.BAT\r\nEMPTY.CLG\r\nFULL.DLG\r\n");
  std::string errors;
  const int status = reportIntoAPipeWithoutReader(
      directory_, unattended({{"KESTREL_EXIT_STATUS", "1"}, {"KESTREL_METRICS_DIR", metrics_}}),
      &errors);
  EXPECT_FALSE(WIFSIGNALED(status)) << "killed by SIG" << sigabbrev_np(WTERMSIG(status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "a log holds a message";
  EXPECT_EQ(errors, "");
  const std::string written = metricsFile(metricsFileOf("NIGHTLY.BAT"));
  ASSERT_NE(written, "") << "no metrics file";
  for (const std::string series : {"kestrel_verdict_reached", "kestrel_error_logs_with_message"}) {
    EXPECT_EQ(samplesOf(written)[series + labelsOf("NIGHTLY.BAT")], 1) << series << " in:\n"
                                                                       << written;
  }
}

// A reader in a child process of its own, so the runs are forked from a single thread.
// Exit status 0 when every read found one of `wholeFiles`, 1 on the first that did not
// (written to `badRead`); it reads until `stop` is closed.
[[noreturn]] void readUntilStopped(const std::string& file, const std::set<std::string>& wholeFiles,
                                   int stop, const std::string& badRead) {
  // Without this the loop would go on for good if the test process died before closing the pipe.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  long reads = 0;
  for (;;) {
    char byte;
    // read returns 0 only when no write end is open any more, so the child must have closed its
    // own copy before it comes here.
    if (read(stop, &byte, 1) == 0) break;  // non-blocking: -1 while the runs go on
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    ++reads;
    // A missing or empty file reads as "" and is in no set of whole files, so a gap between
    // removing the old file and placing the new one is caught as well.
    if (wholeFiles.count(all.str()) == 0) {
      std::ofstream(badRead, std::ios::binary) << "read " << reads << ":\n" << all.str();
      // _exit leaves without running the exit handlers or flushing the buffers inherited from the
      // test process.
      _exit(1);
    }
  }
  // The number of reads is handed to the parent through the same file, which shows that the reader
  // was really at work.
  std::ofstream(badRead, std::ios::binary) << reads;
  _exit(0);
}

TEST_F(MonitoringTest, AReaderNeverSeesAHalfWrittenFile) {
  constexpr int kRuns = 150;
  const std::string file = metrics_ + "/" + metricsFileOf("NIGHTLY.BAT");
  // Two start stamps, so each run replaces the file with other contents.
  std::set<std::string> wholeFiles;
  for (const char* stamp : {" 36000 \r\n", " 36600 \r\n"}) {
    put("BATSTART", stamp);
    put("ERRLIST.TMP", "nightly.BAT\r\nEMPTY.CLG\r\n");  // no beep to wait for
    report({{"KESTREL_METRICS_DIR", metrics_}});
    wholeFiles.insert(metricsFile(metricsFileOf("NIGHTLY.BAT")));
  }
  ASSERT_EQ(wholeFiles.size(), 2u);

  int stop[2];
  ASSERT_EQ(pipe2(stop, O_NONBLOCK | O_CLOEXEC), 0);
  const std::string badRead = path("bad_read");
  const pid_t reader = fork();
  if (reader == 0) {
    close(stop[1]);
    readUntilStopped(file, wholeFiles, stop[0], badRead);
  }
  close(stop[0]);
  for (int run = 0; run < kRuns; ++run) {
    put("BATSTART", run % 2 == 0 ? " 36000 \r\n" : " 36600 \r\n");
    put("ERRLIST.TMP", "nightly.BAT\r\nEMPTY.CLG\r\n");
    report({{"KESTREL_METRICS_DIR", metrics_}});
  }
  close(stop[1]);
  int status = 0;
  ASSERT_EQ(waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << contents("bad_read").value_or("");
  EXPECT_GT(std::stol(contents("bad_read").value_or("0")), kRuns) << "the reader kept pace";
  EXPECT_EQ(metricsEntries(), std::set<std::string>{metricsFileOf("NIGHTLY.BAT")})
      << "nothing left over";
}

// ---- The node exporter ----------------------------------------------------------

// Two folders whose names differ in one byte that is no UTF-8: each file is labelled
// apart, so the node exporter serves both reports and neither is lost.
TEST_F(MonitoringTest, FoldersApartInAByteThatIsNoUtf8AreServedApart) {
  NodeExporter exporter;
  const std::string why = exporter.start(metrics_, path("node_exporter.log"));
  if (!why.empty()) GTEST_SKIP() << why << " (Debian package prometheus-node-exporter)";
  // Each such byte spelt out as \xHH in the label, which the text format escapes.
  const struct {
    std::string name;
    std::string label;
  } folders[] = {{"caf\xE9", "caf\\\\xe9"}, {"caf\xE8", "caf\\\\xe8"}};
  for (const auto& f : folders) {
    const std::string folder = path(f.name);
    std::filesystem::create_directory(folder);
    std::ofstream(folder + "/ERRLIST.TMP", std::ios::binary) << "nightly.BAT\r\nFULL.DLG\r\n";
    std::ofstream(folder + "/FULL.DLG", std::ios::binary) << "tape error\n";
    support::runProgram(programPath("bkreport"), folder,
                        unattended({{"KESTREL_METRICS_DIR", metrics_}}));
  }
  const std::optional<std::string> served = exporter.scrape();
  ASSERT_TRUE(served.has_value()) << "no answer from the node exporter";
  const std::map<std::string, double> samples = samplesOf(*served);
  EXPECT_EQ(samples.at("node_textfile_scrape_error"), 0) << *served;
  for (const auto& f : folders) {
    const std::string series = "kestrel_error_logs_with_message{batch=\"NIGHTLY.BAT\",folder=\"" +
                               directory_ + "/" + f.label + "\"}";
    const auto found = samples.find(series);
    ASSERT_NE(found, samples.end()) << series << " not in:\n" << *served;
    EXPECT_EQ(found->second, 1) << series;
  }
}

TEST_F(MonitoringTest, NodeExporterServesTheSeries) {
  NodeExporter exporter;
  const std::string why = exporter.start(metrics_, path("node_exporter.log"));
  if (!why.empty()) GTEST_SKIP() << why << " (Debian package prometheus-node-exporter)";
  put("ERRLIST.TMP", "nightly.BAT\r\nEMPTY.CLG\r\nFULL.DLG\r\n");
  report({{"KESTREL_METRICS_DIR", metrics_}});
  std::filesystem::remove(path("ERRLIST.TMP"));
  report({{"KESTREL_METRICS_DIR", metrics_}});

  const std::optional<std::string> served = exporter.scrape();
  ASSERT_TRUE(served.has_value()) << "no answer from the node exporter";
  const std::map<std::string, double> samples = samplesOf(*served);
  const std::string nightly = labelsOf("NIGHTLY.BAT");
  const std::string unknown = labelsOf("");
  const struct {
    std::string series;
    double value;
  } expected[] = {
      {"kestrel_report_timestamp_seconds" + nightly, 1797934354},
      {"kestrel_verdict_reached" + nightly, 1},
      {"kestrel_error_logs_listed" + nightly, 2},
      {"kestrel_error_logs_with_message" + nightly, 1},
      {"kestrel_backup_duration_seconds" + nightly, 754},
      {"kestrel_verdict_reached" + unknown, 0},
      {"kestrel_error_logs_listed" + unknown, 0},
      {"node_textfile_scrape_error", 0},
  };
  for (const auto& e : expected) {
    const auto found = samples.find(e.series);
    ASSERT_NE(found, samples.end()) << e.series << " not in:\n" << *served;
    EXPECT_EQ(found->second, e.value) << e.series;
  }
}

}  // namespace
}  // namespace e2e
}  // namespace kestrel
