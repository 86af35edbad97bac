#include "platform/hosted/outcome/metrics_text.h"

#include <string>

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

ReportOutcome outcomeFor(const std::string& batchName) {
  ReportOutcome outcome;
  outcome.begun = true;
  outcome.batchName = batchName;
  return outcome;
}

TEST(MetricsTextTest, TheFileIsNamedAfterTheBatchNameBeforeItsFirstDot) {
  const struct {
    const char* batchName;  // code page 437, upper-cased as the box shows it
    const char* fileName;
  } cases[] = {
      {"NIGHTLY.BAT", "kestrel_nightly.prom"},
      {"NIGHTLY", "kestrel_nightly.prom"},
      {"WEEKLY_2.BAT", "kestrel_weekly_2.prom"},
      {"D:\\JOBS.D\\NIGHTLY.BAT", "kestrel_d__jobs.prom"},
      {"MY JOB-1.BAT", "kestrel_my_job_1.prom"},
      {"R\x90SUM\x90.BAT", "kestrel_r_sum_.prom"},  // RÉSUMÉ: one "_" a byte
      {"../ETC/X.BAT", "kestrel_unknown.prom"},     // nothing before the "."
      {".BAT", "kestrel_unknown.prom"},
      {"", "kestrel_unknown.prom"},
      {"A/B\nC.BAT", "kestrel_a_b_c.prom"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(metricsFileName(outcomeFor(c.batchName)), c.fileName) << c.batchName;
  }
  ReportOutcome withoutList;
  withoutList.begun = true;
  EXPECT_EQ(metricsFileName(withoutList), "kestrel_unknown.prom");
}

TEST(MetricsTextTest, LabelValuesEscapeBackslashQuoteAndLineEnd) {
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"NIGHTLY.BAT", "NIGHTLY.BAT"},
      {"D:\\JOBS\\N.BAT", "D:\\\\JOBS\\\\N.BAT"},
      {"SAY \"HI\".BAT", "SAY \\\"HI\\\".BAT"},
      {"TWO\nLINES", "TWO\\nLINES"},
      {"R\xC3\x89SUM\xC3\x89", "R\xC3\x89SUM\xC3\x89"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(escapedLabelValue(c.text), c.escaped) << c.text;
}

TEST(MetricsTextTest, EveryFigureIsAGaugeLabelledWithTheBatchName) {
  ReportOutcome outcome = outcomeFor("D:\\R\x90SUM\x90\".BAT");
  outcome.elapsedSeconds = 754;
  outcome.logsListed = 3;
  outcome.logsWithMessage = 1;
  outcome.verdictReached = true;
  const std::string label = "{batch=\"D:\\\\R\xC3\x89SUM\xC3\x89\\\".BAT\"}";
  EXPECT_EQ(metricsText(outcome, 1798020000),
            "# HELP kestrel_report_timestamp_seconds When bkreport last ran, in Unix time.\n"
            "# TYPE kestrel_report_timestamp_seconds gauge\n"
            "kestrel_report_timestamp_seconds" +
                label +
                " 1798020000\n"
                "# HELP kestrel_verdict_reached 1 when bkreport reached its verdict on the error "
                "logs, 0 when it ended before it.\n"
                "# TYPE kestrel_verdict_reached gauge\n"
                "kestrel_verdict_reached" +
                label +
                " 1\n"
                "# HELP kestrel_error_logs_listed Error logs the list names, as far as bkreport "
                "read it.\n"
                "# TYPE kestrel_error_logs_listed gauge\n"
                "kestrel_error_logs_listed" +
                label +
                " 3\n"
                "# HELP kestrel_error_logs_with_message Listed error logs that hold a message.\n"
                "# TYPE kestrel_error_logs_with_message gauge\n"
                "kestrel_error_logs_with_message" +
                label +
                " 1\n"
                "# HELP kestrel_backup_duration_seconds The backup run's elapsed time, from "
                "bkstart to bkreport, as the report computed it.\n"
                "# TYPE kestrel_backup_duration_seconds gauge\n"
                "kestrel_backup_duration_seconds" +
                label + " 754\n");
}

TEST(MetricsTextTest, WithoutAStartTimeThereIsNoDurationAndWithoutAListNoName) {
  ReportOutcome outcome;
  outcome.begun = true;
  const std::string text = metricsText(outcome, 5);
  EXPECT_EQ(text.find("kestrel_backup_duration_seconds"), std::string::npos) << text;
  EXPECT_NE(text.find("kestrel_verdict_reached{batch=\"\"} 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("kestrel_error_logs_listed{batch=\"\"} 0\n"), std::string::npos) << text;

  outcome.elapsedSeconds = -113500;  // a stamp far ahead of the clock: as computed
  EXPECT_NE(metricsText(outcome, 5).find("kestrel_backup_duration_seconds{batch=\"\"} -113500\n"),
            std::string::npos);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
