/*
 * Checks the exit status that reportExitStatus() gives for a report, and the lines that
 * failingLogLines() writes for its failing logs. The status cases use outcomes filled in by hand;
 * the line cases tell logs through the reporting calls and read them from the shared
 * reportOutcome(), which the fixture begins and resets around each test.
 */
#include "platform/hosted/outcome/verdict.h"

#include <string>

#include <gtest/gtest.h>

#include "common/platform.h"

namespace kestrel {
namespace platform {
namespace {

// Every outcome is tried with every setting. When asked for, the status is 0 for all logs empty, 1
// for a message and 2 for no verdict; a program that began no report gives 0 whatever the setting.
TEST(ReportExitStatusTest, TheVerdictOnlyWhenAskedFor) {
  ReportOutcome allEmpty;
  allEmpty.begun = true;
  allEmpty.logsListed = 2;
  allEmpty.verdictReached = true;
  ReportOutcome aMessage = allEmpty;
  aMessage.logsWithMessage = 1;
  // Keeps the failing log of aMessage, so that the expected 2 shows a missing verdict outranking a
  // message already found.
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
    // Unset and empty reach the function as the same empty string; only the failure message,
    // through `shown`, tells them apart.
    const std::string variables = c.asked ? c.asked : "";
    const char* shown = c.asked ? c.asked : "(unset)";
    EXPECT_EQ(reportExitStatus(allEmpty, variables), c.allEmpty) << shown;
    EXPECT_EQ(reportExitStatus(aMessage, variables), c.aMessage) << shown;
    EXPECT_EQ(reportExitStatus(noVerdict, variables), c.noVerdict) << shown;
    EXPECT_EQ(reportExitStatus(noReport, variables), c.noReport) << shown;
  }
}

class FailingLogsTest : public ::testing::Test {
 protected:
  void SetUp() override { reportBegins(); }
  // Assigns through the reference to the kept outcome, leaving one that has not begun for whatever
  // test runs next.
  void TearDown() override { keptReportOutcome() = ReportOutcome{}; }

  static void failing(const std::string& path, uint32_t bytes) {
    // Comes before the message, as a failing log is also a listed one.
    reportLogListed();
    reportLogWithMessage(path.data(), static_cast<uint16_t>(path.size()), bytes);
  }
};

TEST_F(FailingLogsTest, EachFailingLogByItsPathAsListedAndItsSize) {
  EXPECT_EQ(failingLogLines(reportOutcome()), "");
  failing("C:\\LOGS\\NIGHTLY.CLG", 18);
  reportLogListed();  // an empty or a missing log: not named
  failing("d:\\logs\\r\x82sum\x82.dlg", 1);
  failing("NIGHTLY.ELG", 2147483647);
  EXPECT_EQ(failingLogLines(reportOutcome()),
            "C:\\LOGS\\NIGHTLY.CLG: 18 bytes\n"
            "d:\\logs\\r\xC3\xA9sum\xC3\xA9.dlg: 1 byte\n"
            "NIGHTLY.ELG: 2147483647 bytes\n");
}

TEST_F(FailingLogsTest, AControlByteInAPathShowsAsItsGlyph) {
  // The zero byte is part of the path, so the length is taken from the array and only the
  // terminator is left off.
  const char path[] = "A\x1B[2J\x07\r\x0A\x7F\x00Z.LOG";
  failing(std::string(path, sizeof path - 1), 5);
  const std::string lines = failingLogLines(reportOutcome());
  EXPECT_EQ(lines,
            "A\xE2\x86\x90[2J\xE2\x80\xA2\xE2\x99\xAA\xE2\x97\x99\xE2\x8C\x82 Z.LOG: 5 bytes\n");
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    // Without the cast, glyph bytes above 0x7F could compare as negative numbers and fail.
    const unsigned char byte = static_cast<unsigned char>(lines[i]);
    EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << i;
  }
}

TEST_F(FailingLogsTest, AfterAHundredTheRestAreCounted) {
  const struct {
    int failingLogs;
    const char* lastLine;  // empty: the hundredth log's own
  } cases[] = {
      {100, ""},
      {101, "and 1 more error log file contains a message.\n"},
      {250, "and 150 more error log files contain messages.\n"},
  };
  for (const auto& c : cases) {
    // Drops the logs of the case before, so that each count starts from none.
    reportBegins();
    for (int i = 1; i <= c.failingLogs; ++i) failing("LOG" + std::to_string(i), 1);
    const std::string lines = failingLogLines(reportOutcome());
    size_t count = 0;
    for (const char byte : lines) count += byte == '\n';
    const std::string last = std::string(c.lastLine).empty() ? "LOG100: 1 byte\n" : c.lastLine;
    // Up to the limit there is a line for each log; past it, one more line stands for all the
    // rest, whether 1 or 150.
    EXPECT_EQ(count, std::string(c.lastLine).empty() ? 100u : 101u) << c.failingLogs;
    EXPECT_EQ(lines.substr(lines.size() - last.size()), last) << c.failingLogs;
    EXPECT_NE(lines.find("LOG100: 1 byte\n"), std::string::npos);
    EXPECT_EQ(lines.find("LOG101:"), std::string::npos);
  }
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
