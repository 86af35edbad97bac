#include "platform/hosted/outcome/verdict_lines.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "common/platform.h"

namespace kestrel {
namespace platform {
namespace {

class FailingLogsTest : public ::testing::Test {
 protected:
  void SetUp() override { reportBegins(); }
  void TearDown() override { keptReportOutcome() = ReportOutcome{}; }

  static void failing(const std::string& path, uint32_t bytes) {
    reportLogListed();
    keepLogWithMessage(FailingLog{path, "", bytes});
  }
};

// Where the host tells more: the file a path leads to, and a size beyond 2 GiB; the logs
// that are not there, after the ones that hold a message.
TEST(LogLinesTest, TheHostsPathAndSizeBesideTheListedOnes) {
  ReportOutcome outcome;
  outcome.begun = true;
  outcome.logsWithMessage = 2;
  outcome.failingLogs = {FailingLog{"D:\\NIGHTLY.DLG", "/srv/logs/d/NIGHTLY.DLG", 123},
                         FailingLog{"C:\\BIG.CLG", "/srv/logs/c/BIG.CLG", 5368709120}};
  outcome.logsMissing = 2;
  outcome.missingLogs = {FailingLog{"C:\\GONE.CLG", "/srv/logs/c/GONE.CLG", 0},
                         FailingLog{"E:\\X.ELG", "", 0}};
  EXPECT_EQ(failingLogLines(outcome),
            "D:\\NIGHTLY.DLG (/srv/logs/d/NIGHTLY.DLG): 123 bytes\n"
            "C:\\BIG.CLG (/srv/logs/c/BIG.CLG): 5368709120 bytes\n"
            "C:\\GONE.CLG (/srv/logs/c/GONE.CLG): not found, counted as empty\n"
            "E:\\X.ELG: not found, counted as empty\n");
  // A host path the same as the listed one says nothing more; a control byte in one
  // never reaches the reader.
  outcome.failingLogs = {FailingLog{"C:\\A.LOG", "C:\\A.LOG", 1},
                         FailingLog{"B.LOG", "/srv/\x1B[2JB.LOG", 2}};
  outcome.missingLogs.clear();
  outcome.logsMissing = 0;
  EXPECT_EQ(failingLogLines(outcome),
            "C:\\A.LOG: 1 byte\n"
            "B.LOG (/srv/?[2JB.LOG): 2 bytes\n");
}

TEST(LogLinesTest, AfterAHundredMissingLogsTheRestAreCounted) {
  ReportOutcome outcome;
  outcome.begun = true;
  outcome.logsMissing = 102;
  for (int i = 1; i <= 100; ++i)
    outcome.missingLogs.push_back(FailingLog{"M" + std::to_string(i), "", 0});
  const std::string lines = failingLogLines(outcome);
  const std::string last = "and 2 more listed error logs are not found.\n";
  EXPECT_EQ(lines.substr(lines.size() - last.size()), last);
}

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
  const char path[] = "A\x1B[2J\x07\r\x0A\x7F\x00Z.LOG";
  failing(std::string(path, sizeof path - 1), 5);
  const std::string lines = failingLogLines(reportOutcome());
  EXPECT_EQ(lines,
            "A\xE2\x86\x90[2J\xE2\x80\xA2\xE2\x99\xAA\xE2\x97\x99\xE2\x8C\x82 Z.LOG: 5 bytes\n");
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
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
    reportBegins();
    for (int i = 1; i <= c.failingLogs; ++i) failing("LOG" + std::to_string(i), 1);
    const std::string lines = failingLogLines(reportOutcome());
    size_t count = 0;
    for (const char byte : lines) count += byte == '\n';
    const std::string last = std::string(c.lastLine).empty() ? "LOG100: 1 byte\n" : c.lastLine;
    EXPECT_EQ(count, std::string(c.lastLine).empty() ? 100u : 101u) << c.failingLogs;
    EXPECT_EQ(lines.substr(lines.size() - last.size()), last) << c.failingLogs;
    EXPECT_NE(lines.find("LOG100: 1 byte\n"), std::string::npos);
    EXPECT_EQ(lines.find("LOG101:"), std::string::npos);
  }
}

// Each reason in words a reader of the mail acts on: what is missing, and where to look.
TEST(ReasonLinesTest, EachReasonForNoVerdictInOneLine) {
  const std::map<std::string, std::string> mapped{{"KESTREL_DRIVE_C", "/srv/logs"}};
  const struct {
    NoVerdictReason reason;
    std::string text;
    uint16_t code;
    std::string line;
  } cases[] = {
      {NoVerdictReason::kNoList, "", 0,
       "No verdict: there is no ERRLIST.TMP, so no error log was looked at.\n"},
      {NoVerdictReason::kListNotThisRuns, "", 0,
       "No verdict: ERRLIST.TMP was not written by this run (bkstart could not list this batch "
       "file's error logs), so no error log was looked at.\n"},
      {NoVerdictReason::kListOfAnotherBatch, "weekly.bat", 0,
       "No verdict: ERRLIST.TMP lists the error logs of weekly.bat, not of the batch file that "
       "runs.\n"},
      {NoVerdictReason::kLogNotOpened, "D:\\NIGHTLY.DLG", 68,
       "No verdict: D:\\NIGHTLY.DLG could not be opened: drive D: is not mapped (set "
       "KESTREL_DRIVE_D).\n"},
      {NoVerdictReason::kLogNotOpened, "d:\\x.dlg", 68,
       "No verdict: d:\\x.dlg could not be opened: drive D: is not mapped (set "
       "KESTREL_DRIVE_D).\n"},
      {NoVerdictReason::kLogNotOpened, "C:\\NO\\SUCH.CLG", 76,
       "No verdict: C:\\NO\\SUCH.CLG could not be opened: error 76.\n"},
      {NoVerdictReason::kLogNotOpened, "", 64,
       "No verdict: a blank line of ERRLIST.TMP names no error log.\n"},
  };
  for (const auto& c : cases) {
    ReportOutcome outcome;
    outcome.begun = true;
    outcome.noVerdict = NoVerdict{c.reason, c.text, c.code};
    EXPECT_EQ(reasonLines(outcome, mapped), c.line) << c.text;
  }
}

TEST(ReasonLinesTest, AReportThatEndedWithoutAReasonSaysSo) {
  ReportOutcome ended;
  ended.begun = true;
  EXPECT_EQ(reasonLines(ended, {}), "No verdict: the report ended before it.\n");
  ended.verdictReached = true;
  EXPECT_EQ(reasonLines(ended, {}), "");
  ended.startTimeRefused = true;
  EXPECT_EQ(reasonLines(ended, {}),
            "BATSTART was not written by this run, so the total time is not shown.\n");
}

// None is unmapped there; one that does not exist is named, however the path names it.
TEST(ReasonLinesTest, WhereDrivesAreTheHostsOwnAMissingOneIsNamed) {
  const struct {
    std::string path;
    uint16_t code;
    std::string line;
  } cases[] = {
      {"D:\\X.LOG", 76, "No verdict: D:\\X.LOG could not be opened: error 76.\n"},
      {"Q:\\NODRIVE.QLG", 68,
       "No verdict: Q:\\NODRIVE.QLG could not be opened: drive Q: does not exist.\n"},
      {"q:nodrive.qlg", 68,
       "No verdict: q:nodrive.qlg could not be opened: drive Q: does not exist.\n"},
      {"\\\\SERVER\\LOGS\\X.LOG", 68,
       "No verdict: \\\\SERVER\\LOGS\\X.LOG could not be opened: error 68.\n"},
  };
  for (const auto& c : cases) {
    ReportOutcome outcome;
    outcome.begun = true;
    outcome.noVerdict = NoVerdict{NoVerdictReason::kLogNotOpened, c.path, c.code};
    EXPECT_EQ(reasonLines(outcome, {}, Drives::kHostsOwn), c.line) << c.path;
  }
}

TEST(ReasonLinesTest, ATooLongPathIsShownInPart) {
  ReportOutcome outcome;
  outcome.begun = true;
  outcome.noVerdict = NoVerdict{NoVerdictReason::kNameTooLong, std::string(5000, 'X'), 64};
  const std::string line = reasonLines(outcome, {});
  EXPECT_EQ(line.find("No verdict: the path of a listed error log is longer than " +
                      std::to_string(longestName()) + " bytes: "),
            0u);
  EXPECT_LT(line.size(), 200u);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
