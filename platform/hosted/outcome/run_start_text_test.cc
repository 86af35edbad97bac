#include "platform/hosted/outcome/run_start_text.h"

#include <string>

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

const MetricsIdentity kNightly{"NIGHTLY.BAT", "/srv/backup"};
constexpr char kLabels[] = "{batch=\"NIGHTLY.BAT\",folder=\"/srv/backup\"}";

std::string startLines(int64_t seconds) {
  return std::string(
             "# HELP kestrel_run_started_timestamp_seconds When bkstart last ran, in "
             "Unix time: the start of the last backup run.\n"
             "# TYPE kestrel_run_started_timestamp_seconds gauge\n"
             "kestrel_run_started_timestamp_seconds") +
         kLabels + " " + std::to_string(seconds) + "\n";
}

std::string reportOf(int64_t seconds, uint32_t withMessage) {
  ReportOutcome outcome;
  outcome.begun = true;
  outcome.batchName = "NIGHTLY.BAT";
  outcome.logsListed = 2;
  outcome.logsWithMessage = withMessage;
  outcome.verdictReached = true;
  return metricsText(outcome, kNightly, seconds);
}

// The start goes into the report's own file: the same batch name, as the box shows it.
TEST(RunStartTextTest, TheStartIsFiledWithTheReportOfItsBatchFile) {
  RunStart start;
  start.begun = true;
  start.batchName = "R\x90SUM\x90.BAT";
  ReportOutcome outcome;
  outcome.begun = true;
  outcome.batchName = "R\x90SUM\x90.BAT";
  EXPECT_EQ(metricsFileName(startIdentityOf(start, "/srv")),
            metricsFileName(metricsIdentityOf(outcome, "/srv")));
  start.batchName.reset();
  EXPECT_EQ(metricsFileName(startIdentityOf(start, "/srv")),
            metricsFileName(metricsIdentityOf(ReportOutcome{}, "/srv")));
}

// Night after night: each writer keeps of the file what the other wrote, and replaces
// what it writes itself.
TEST(RunStartTextTest, EachWriterKeepsWhatTheOtherWrote) {
  EXPECT_EQ(startFileText(kNightly, 1000, ""), startLines(1000));
  const std::string firstReport =
      reportFileText(reportOf(1500, 1), kNightly, startFileText(kNightly, 1000, ""));
  EXPECT_EQ(firstReport, startLines(1000) + reportOf(1500, 1));
  const std::string secondStart = startFileText(kNightly, 87400, firstReport);
  EXPECT_EQ(secondStart, startLines(87400) + reportOf(1500, 1)) << "the last report as it was";
  EXPECT_EQ(reportFileText(reportOf(87900, 0), kNightly, secondStart),
            startLines(87400) + reportOf(87900, 0));
  EXPECT_EQ(reportFileText(reportOf(87900, 0), kNightly, ""), reportOf(87900, 0))
      << "no start was told";
}

// What is kept is whole lines as these programs write them for this batch file and
// folder, each once: nothing else that stood in the file's place, and nothing of a file
// too large to be one of theirs, can make the file one the collector refuses.
TEST(RunStartTextTest, OnlyWholeLinesOfTheProgramsSeriesAreKeptOnce) {
  const std::string sample = std::string("kestrel_verdict_reached") + kLabels + " 1\n";
  const std::string reason =
      "kestrel_no_verdict_reason{batch=\"NIGHTLY.BAT\",folder=\"/srv/backup\","
      "reason=\"no_list\"} 0\n";
  const std::string help = "# HELP kestrel_verdict_reached 1 when bkreport reached its verdict.\n";
  const std::string type = "# TYPE kestrel_verdict_reached gauge\n";
  const struct {
    std::string previous;
    std::string kept;
  } cases[] = {
      {help + type + sample + reason, help + type + sample + reason},
      {"node_cpu_seconds_total 5\n# HELP other_metric x\n" + sample, sample},
      {"garbage\n\n#\n" + sample + "kestrel_error_logs_listed 3", sample},  // a last line cut
      {sample + sample + help + help + type + type, sample + help + type},
      {"kestrel_verdict_reached{batch=\"NIGHTLY.BAT\",folder=\"/srv/other\"} 1\n", ""},
      {"kestrel_verdict_reached{batch=\"NIGHTLY.BAT\",folder=\"/srv/backuq\"} 1\n", ""},
      {"kestrel_verdict_reached{batch=\"NIGHTLY.BAT\",folder=\"/srv/backup\",x=\"y\"} 1\n", ""},
      {std::string("kestrel_verdict_reached") + kLabels + " one\n", ""},
      {std::string("kestrel_verdict_reached") + kLabels + " 1 2\n", ""},
      {std::string("kestrel_Verdict") + kLabels + " 1\n", ""},
      {"# HELP kestrel_verdict_reached a \\ b\n# TYPE kestrel_verdict_reached counter\n", ""},
      {sample + std::string(kLongestKeptFile, '#') + "\n", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(startFileText(kNightly, 7, c.previous), startLines(7) + c.kept)
        << c.previous.substr(0, 120);
  }
  EXPECT_EQ(reportFileText("", kNightly, startLines(7) + startLines(7) + sample), startLines(7));
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
