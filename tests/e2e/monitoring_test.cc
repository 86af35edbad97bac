// The report's verdict for monitoring, on Linux: the exit status KESTREL_EXIT_STATUS
// asks for, the metrics file KESTREL_METRICS_DIR asks for, read by Debian's node
// exporter and checked by promtool, and the failing logs named under the plain rows.

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/node_exporter.h"
#include "tests/e2e/work_directory.h"
#include "tests/support/program_run.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace e2e {
namespace {

using support::programDirectory;
using support::programPath;
using support::RunOutcome;
using support::Variables;

constexpr char kPromtool[] = "/usr/bin/promtool";
constexpr char kChronic[] = "/usr/bin/chronic";
constexpr char kTwelveMinutesPastTen[] = "2026-12-22 10:12:34";  // 754 s after the stamp
constexpr char kThatMoment[] = "1797934354";                     // in Unix time

bool installed(const char* program) { return access(program, X_OK) == 0; }

std::string lineEnded(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class MonitoringTest : public WorkDirectoryTest {
 protected:
  void SetUp() override {
    WorkDirectoryTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    metrics_ = support::makeTemporaryDirectory("kestrel_e2e_metrics");
    ASSERT_FALSE(metrics_.empty());
    put("BATSTART", " 36000 \r\n");
    put("EMPTY.CLG", "");
    put("FULL.DLG", "Cannot read /srv\n");  // 17 bytes
  }
  void TearDown() override {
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
  RunOutcome report(const Variables& extra = {}) const {
    RunOutcome outcome =
        support::runProgram(programPath("bkreport"), directory_, unattended(extra));
    EXPECT_TRUE(outcome.exited) << (outcome.timedOut ? "timed out" : "killed");
    EXPECT_EQ(outcome.errors, "");
    return outcome;
  }
  std::string metricsFile(const std::string& name) const {
    std::ifstream in(metrics_ + "/" + name, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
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

// The work directory as each outcome leaves it.
struct Outcome {
  const char* name;
  const char* list;  // nullptr: no ERRLIST.TMP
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
    std::filesystem::remove(path("ERRLIST.TMP"));
    if (o.list != nullptr) put("ERRLIST.TMP", o.list);
    const RunOutcome plain = report();
    EXPECT_EQ(plain.exitStatus, 0);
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
  EXPECT_TRUE(metricsEntries().empty()) << "bkstart writes no metrics";
}

TEST_F(MonitoringTest, ThePlainRowsAreFollowedByTheLogsThatHoldAMessage) {
  put("D2.DLG", "x");
  put("ERRLIST.TMP", "nightly.BAT\r\nEMPTY.CLG\r\nFULL.DLG\r\nd2.dlg\r\nFULL.DLG\r\n");
  const std::string output = report().output;
  EXPECT_NE(output.find("3 error log files contain messages."), std::string::npos) << output;
  const std::string tail =
      lineEnded({"FULL.DLG: 17 bytes", "d2.dlg: 1 byte", "FULL.DLG: 17 bytes"});
  ASSERT_GE(output.size(), tail.size());
  EXPECT_EQ(output.substr(output.size() - tail.size()), tail) << output;
  EXPECT_NE(output.find("╝\n" + tail), std::string::npos) << "right under the box: " << output;

  // On a screen the box is all there is.
  run("bkreport", kTwelveMinutesPastTen);
}

TEST_F(MonitoringTest, TheMetricsFileOfARun) {
  put("ERRLIST.TMP", "nightly.BAT\r\nEMPTY.CLG\r\nFULL.DLG\r\nGONE.ELG\r\n");
  const mode_t previous = umask(077);  // the collector must read it all the same
  report({{"KESTREL_METRICS_DIR", metrics_}});
  umask(previous);
  const std::string label = "{batch=\"NIGHTLY.BAT\"}";
  EXPECT_EQ(metricsFile("kestrel_nightly.prom"),
            lineEnded({
                "# HELP kestrel_report_timestamp_seconds When bkreport last ran, in Unix time.",
                "# TYPE kestrel_report_timestamp_seconds gauge",
                "kestrel_report_timestamp_seconds" + label + " " + kThatMoment,
                "# HELP kestrel_verdict_reached 1 when bkreport reached its verdict on the error "
                "logs, 0 when it ended before it.",
                "# TYPE kestrel_verdict_reached gauge",
                "kestrel_verdict_reached" + label + " 1",
                "# HELP kestrel_error_logs_listed Error logs the list names, as far as bkreport "
                "read it.",
                "# TYPE kestrel_error_logs_listed gauge",
                "kestrel_error_logs_listed" + label + " 3",
                "# HELP kestrel_error_logs_with_message Listed error logs that hold a message.",
                "# TYPE kestrel_error_logs_with_message gauge",
                "kestrel_error_logs_with_message" + label + " 1",
                "# HELP kestrel_backup_duration_seconds The backup run's elapsed time, from "
                "bkstart to bkreport, as the report computed it.",
                "# TYPE kestrel_backup_duration_seconds gauge",
                "kestrel_backup_duration_seconds" + label + " 754",
            }));
  struct stat status {};
  ASSERT_EQ(stat((metrics_ + "/kestrel_nightly.prom").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  EXPECT_EQ(metricsEntries(), std::set<std::string>{"kestrel_nightly.prom"});
}

TEST_F(MonitoringTest, EveryWayOfEndingWritesWhatTheReportFound) {
  const struct {
    const char* name;
    bool startTime;
    const char* list;  // nullptr: none
    const char* file;
    std::vector<std::string> samples;
  } cases[] = {
      {"no start time",
       false,
       "weekly.bat\r\nEMPTY.CLG\r\n",
       "kestrel_weekly.prom",
       {"kestrel_verdict_reached{batch=\"WEEKLY.BAT\"} 1",
        "kestrel_error_logs_listed{batch=\"WEEKLY.BAT\"} 1"}},
      {"no list",
       true,
       nullptr,
       "kestrel_unknown.prom",
       {"kestrel_verdict_reached{batch=\"\"} 0", "kestrel_error_logs_listed{batch=\"\"} 0",
        "kestrel_backup_duration_seconds{batch=\"\"} 754"}},
      {"ended during the scan",
       true,
       "d:\\jobs.d\\r\x82sum\x82.bat\r\nFULL.DLG\r\n\r\nEMPTY.CLG\r\n",
       "kestrel_d__jobs.prom",
       {"kestrel_verdict_reached{batch=\"D:\\\\JOBS.D\\\\R\xC3\x89SUM\xC3\x89.BAT\"} 0",
        "kestrel_error_logs_listed{batch=\"D:\\\\JOBS.D\\\\R\xC3\x89SUM\xC3\x89.BAT\"} 2",
        "kestrel_error_logs_with_message{batch=\"D:\\\\JOBS.D\\\\R\xC3\x89SUM\xC3\x89.BAT\"} 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path("BATSTART"));
    std::filesystem::remove(path("ERRLIST.TMP"));
    if (c.startTime) put("BATSTART", " 36000 \r\n");
    if (c.list != nullptr) put("ERRLIST.TMP", c.list);
    report({{"KESTREL_METRICS_DIR", metrics_}});
    const std::string written = metricsFile(c.file);
    for (const std::string& sample : c.samples) {
      EXPECT_NE(written.find(sample + "\n"), std::string::npos) << sample << "\nin:\n" << written;
    }
    EXPECT_EQ(written.find("kestrel_backup_duration_seconds") != std::string::npos, c.startTime)
        << written;
  }
}

TEST_F(MonitoringTest, MetricsThatCannotBeWrittenChangeNothingOfTheReport) {
  put("ERRLIST.TMP", "nightly.BAT\r\nFULL.DLG\r\n");
  put("not_a_directory", "");
  const RunOutcome without = report({{"KESTREL_EXIT_STATUS", "1"}});
  for (const std::string& directory : {path("missing"), path("not_a_directory")}) {
    const RunOutcome with =
        report({{"KESTREL_EXIT_STATUS", "1"}, {"KESTREL_METRICS_DIR", directory}});
    EXPECT_EQ(with.exitStatus, without.exitStatus) << directory;
    EXPECT_EQ(with.output, without.output) << directory;
  }
  EXPECT_EQ(contents("not_a_directory"), "");
}

TEST_F(MonitoringTest, PromtoolAcceptsTheMetricsFile) {
  if (!installed(kPromtool))
    GTEST_SKIP() << kPromtool << " is not installed (Debian package prometheus)";
  put("ERRLIST.TMP", "say \"hi\".bat\r\nFULL.DLG\r\n");
  report({{"KESTREL_METRICS_DIR", metrics_}});
  std::filesystem::remove(path("ERRLIST.TMP"));
  report({{"KESTREL_METRICS_DIR", metrics_}});
  ASSERT_EQ(metricsEntries(),
            (std::set<std::string>{"kestrel_say__hi_.prom", "kestrel_unknown.prom"}));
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
      EXPECT_NE(outcome.output.find("FULL.DLG: 17 bytes\n"), std::string::npos) << outcome.output;
    } else {
      EXPECT_EQ(outcome.output + outcome.errors, "");
    }
  }
}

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
  const std::string written = metricsFile("kestrel_nightly.prom");
  ASSERT_NE(written, "") << "no metrics file";
  for (const char* sample : {"kestrel_verdict_reached{batch=\"NIGHTLY.BAT\"} 1\n",
                             "kestrel_error_logs_with_message{batch=\"NIGHTLY.BAT\"} 1\n"}) {
    EXPECT_NE(written.find(sample), std::string::npos) << sample << "in:\n" << written;
  }
}

// A reader in a child process of its own, so the runs are forked from a single thread.
// Exit status 0 when every read found one of `wholeFiles`, 1 on the first that did not
// (written to `badRead`); it reads until `stop` is closed.
[[noreturn]] void readUntilStopped(const std::string& file, const std::set<std::string>& wholeFiles,
                                   int stop, const std::string& badRead) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  long reads = 0;
  for (;;) {
    char byte;
    if (read(stop, &byte, 1) == 0) break;  // non-blocking: -1 while the runs go on
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    ++reads;
    if (wholeFiles.count(all.str()) == 0) {
      std::ofstream(badRead, std::ios::binary) << "read " << reads << ":\n" << all.str();
      _exit(1);
    }
  }
  std::ofstream(badRead, std::ios::binary) << reads;
  _exit(0);
}

TEST_F(MonitoringTest, AReaderNeverSeesAHalfWrittenFile) {
  constexpr int kRuns = 150;
  put("ERRLIST.TMP", "nightly.BAT\r\nEMPTY.CLG\r\n");  // no beep to wait for
  const std::string file = metrics_ + "/kestrel_nightly.prom";
  // Two start stamps, so each run replaces the file with other contents.
  std::set<std::string> wholeFiles;
  for (const char* stamp : {" 36000 \r\n", " 36600 \r\n"}) {
    put("BATSTART", stamp);
    report({{"KESTREL_METRICS_DIR", metrics_}});
    wholeFiles.insert(metricsFile("kestrel_nightly.prom"));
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
    report({{"KESTREL_METRICS_DIR", metrics_}});
  }
  close(stop[1]);
  int status = 0;
  ASSERT_EQ(waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << contents("bad_read").value_or("");
  EXPECT_GT(std::stol(contents("bad_read").value_or("0")), kRuns) << "the reader kept pace";
  EXPECT_EQ(metricsEntries(), std::set<std::string>{"kestrel_nightly.prom"}) << "nothing left over";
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
  const struct {
    const char* series;
    double value;
  } expected[] = {
      {"kestrel_report_timestamp_seconds{batch=\"NIGHTLY.BAT\"}", 1797934354},
      {"kestrel_verdict_reached{batch=\"NIGHTLY.BAT\"}", 1},
      {"kestrel_error_logs_listed{batch=\"NIGHTLY.BAT\"}", 2},
      {"kestrel_error_logs_with_message{batch=\"NIGHTLY.BAT\"}", 1},
      {"kestrel_backup_duration_seconds{batch=\"NIGHTLY.BAT\"}", 754},
      {"kestrel_verdict_reached{batch=\"\"}", 0},
      {"kestrel_error_logs_listed{batch=\"\"}", 0},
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
