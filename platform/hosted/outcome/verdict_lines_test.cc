/*
 * Holds the text that failingLogLines() and reasonLines() make of a ReportOutcome to exact words.
 * The LogLinesTest and ReasonLinesTest cases fill in an outcome by hand, so that each state can be
 * set directly. The FailingLogsTest cases instead tell the logs through reportBegins(),
 * reportLogListed() and reportLogWithMessage() and read the result back from reportOutcome(). That
 * outcome is shared between calls, so it is begun before each of these tests and forgotten after
 * it. Where a name is cut or the rest only counted, the length, start or end of the text is
 * checked.
 */
#include "platform/hosted/outcome/verdict_lines.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "common/platform.h"

namespace kestrel {
namespace platform {
namespace {

// The logs told as the report tells them, on a handle no file is open on: the host then
// adds nothing of its own.
class FailingLogsTest : public ::testing::Test {
 protected:
  // The calls in failing() add to one shared outcome, so each test has to begin its own report;
  // logs told by an earlier test would otherwise show up in its lines.
  void SetUp() override { reportBegins(); }
  void TearDown() override { forgetOutcomes(); }

  static void failing(const std::string& path, uint32_t bytes) {
    constexpr uint16_t kNoFile = 0xFFFF;
    // A log is told as listed first and as holding a message second, so the count of listed logs
    // covers the failing ones too.
    reportLogListed();
    // The path goes out as a pointer and a 16-bit length, not as a C string, which lets a test
    // pass a path with a zero byte in it.
    reportLogWithMessage(path.data(), static_cast<uint16_t>(path.size()), bytes, kNoFile);
  }
};

// Where the host tells more: the file a path leads to, and a size beyond 2 GiB; the logs
// that are not there, after the ones that hold a message.
TEST(LogLinesTest, TheHostsPathAndSizeBesideTheListedOnes) {
  ReportOutcome outcome;
  outcome.begun = true;
  outcome.logsWithMessage = 2;
  // 5368709120 is 5 * 1024^3, more than the uint32_t that failing() passes can hold, so this size
  // can only be tested with an outcome filled in by hand.
  outcome.failingLogs = {FailingLog{"D:\\NIGHTLY.DLG", "/srv/logs/d/NIGHTLY.DLG", 123},
                         FailingLog{"C:\\BIG.CLG", "/srv/logs/c/BIG.CLG", 5368709120}};
  outcome.logsMissing = 2;
  // The second log has no host path, so its line drops the parentheses altogether instead of
  // showing an empty pair. Both missing logs are named and logsMissing is 2, so no line counts a
  // rest.
  outcome.missingLogs = {FailingLog{"C:\\GONE.CLG", "/srv/logs/c/GONE.CLG", 0},
                         FailingLog{"E:\\X.ELG", "", 0}};
  EXPECT_EQ(failingLogLines(outcome),
            "D:\\NIGHTLY.DLG (/srv/logs/d/NIGHTLY.DLG): 123 bytes\n"
            "C:\\BIG.CLG (/srv/logs/c/BIG.CLG): 5368709120 bytes\n"
            "C:\\GONE.CLG (/srv/logs/c/GONE.CLG): not found, counted as empty\n"
            "E:\\X.ELG: not found, counted as empty\n");
  // A host path the same as the listed one says nothing more; a control byte in one
  // never reaches the reader, nor a byte that is no UTF-8.
  outcome.failingLogs = {
      FailingLog{"C:\\A.LOG", "C:\\A.LOG", 1},
      FailingLog{"B.LOG",
                 "/srv/\x1B[2J\x7F"
                 "B.LOG",
                 2},
      FailingLog{"C.LOG", "/srv/caf\xE9/caf\xC3\xA9/C.LOG", 3},
  };
  // The list and its count go together: the list holds the logs to name, the count is the total,
  // and a count left at 2 over an empty list would describe two missing logs without names.
  outcome.missingLogs.clear();
  outcome.logsMissing = 0;
  // In a host path the escape byte, the 0x7F and the lone 0xE9 each become one "?", while C3 A9, a
  // whole UTF-8 sequence, passes unchanged. A listed path is treated differently: its control
  // bytes show as glyphs.
  EXPECT_EQ(failingLogLines(outcome),
            "C:\\A.LOG: 1 byte\n"
            "B.LOG (/srv/?[2J?B.LOG): 2 bytes\n"
            "C.LOG (/srv/caf?/caf\xC3\xA9/C.LOG): 3 bytes\n");
}

TEST(LogLinesTest, AfterAHundredMissingLogsTheRestAreCounted) {
  ReportOutcome outcome;
  outcome.begun = true;
  // The total is larger than the list below: 102 missing less the 100 named leaves the 2 of the
  // last line.
  outcome.logsMissing = 102;
  for (int i = 1; i <= 100; ++i)
    outcome.missingLogs.push_back(FailingLog{"M" + std::to_string(i), "", 0});
  const std::string lines = failingLogLines(outcome);
  const std::string last = "and 2 more listed error logs are not found.\n";
  // Only the end is compared. Text shorter than the expected line would make the start position
  // wrap round, and substr() would then throw, which also fails the test.
  EXPECT_EQ(lines.substr(lines.size() - last.size()), last);
}

// Starts with a report that has begun but has no logs, which gives no text at all. After that,
// lines come in the order the logs were told, with the letter case of each path kept and "byte" in
// the singular for a size of 1. The byte 0x82 is é in code page 437 and comes out as C3 A9;
// 2147483647 is the largest signed 32-bit value.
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
  // The array holds a zero byte before the Z, so its length has to come from sizeof, less one for
  // the terminator; strlen() would stop short and lose "Z.LOG".
  const char path[] = "A\x1B[2J\x07\r\x0A\x7F\x00Z.LOG";
  failing(std::string(path, sizeof path - 1), 5);
  const std::string lines = failingLogLines(reportOutcome());
  // Each control byte has its code page 437 glyph: 0x1B an arrow, 0x07 a bullet, CR a note, LF a
  // circle in a block, 0x7F a house. The zero byte shows as a space.
  EXPECT_EQ(lines,
            "A\xE2\x86\x90[2J\xE2\x80\xA2\xE2\x99\xAA\xE2\x97\x99\xE2\x8C\x82 Z.LOG: 5 bytes\n");
  // Stops before the last character, the newline that ends the line and is the one control byte
  // allowed.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    // Where char is signed, the bytes of the UTF-8 glyphs are negative and would fail the
    // comparison with 0x20; the cast keeps them at 0x80 and above.
    const unsigned char byte = static_cast<unsigned char>(lines[i]);
    EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "byte " << i;
  }
}

TEST_F(FailingLogsTest, AfterAHundredTheRestAreCounted) {
  // The cases stand at the limit, one past it, where the wording is singular, and far past it,
  // where it is plural.
  const struct {
    int failingLogs;
    const char* lastLine;  // empty: the hundredth log's own
  } cases[] = {
      {100, ""},
      {101, "and 1 more error log file contains a message.\n"},
      {250, "and 150 more error log files contain messages.\n"},
  };
  for (const auto& c : cases) {
    // Begins anew for each case; otherwise the 101 logs of the second would be added to the 100 of
    // the first.
    reportBegins();
    for (int i = 1; i <= c.failingLogs; ++i) failing("LOG" + std::to_string(i), 1);
    const std::string lines = failingLogLines(reportOutcome());
    size_t count = 0;
    for (const char byte : lines) count += byte == '\n';
    const std::string last = std::string(c.lastLine).empty() ? "LOG100: 1 byte\n" : c.lastLine;
    // With 100 logs there are 100 lines. With 101 or 250 there are 101, as one line counts the
    // whole rest: 250 - 100 = 150.
    EXPECT_EQ(count, std::string(c.lastLine).empty() ? 100u : 101u) << c.failingLogs;
    EXPECT_EQ(lines.substr(lines.size() - last.size()), last) << c.failingLogs;
    // Together these two show that the first hundred are the ones named; the colon makes the
    // search match a log's own line.
    EXPECT_NE(lines.find("LOG100: 1 byte\n"), std::string::npos);
    EXPECT_EQ(lines.find("LOG101:"), std::string::npos);
  }
}

// Each reason in words a reader of the mail acts on: what is missing, and where to look.
TEST(ReasonLinesTest, EachReasonForNoVerdictInOneLine) {
  // Only C: is mapped, so a failure on C: is told by its error, while one on D: names the variable
  // to set.
  const std::map<std::string, std::string> mapped{{"KESTREL_DRIVE_C", "/srv/logs"}};
  // For some reasons the code chooses the wording: 62 on a work file reads as "is empty", while
  // another code is given as a number, with its meaning where there is one. In the drive hint the
  // letter is a capital even for "d:\\x.dlg".
  const struct {
    NoVerdictReason reason;
    std::string text;
    uint16_t code;
    std::string line;
  } cases[] = {
      {NoVerdictReason::kNoList, "", 0,
       "No verdict: there is no ERRLIST.TMP, so no error log was looked at.\n"},
      {NoVerdictReason::kListNotThisRuns, "", 0,
       "No verdict: ERRLIST.TMP was written before this run of WEEKLY.BAT began.\n"},
      {NoVerdictReason::kListOfAnotherUser, "", 0,
       "No verdict: ERRLIST.TMP was written by another user, so it is not believed.\n"},
      {NoVerdictReason::kListOlderThanStamp, "", 0,
       "No verdict: ERRLIST.TMP is older than BATSTART: bkstart did not renew it.\n"},
      {NoVerdictReason::kListOfAnotherBatch, "nightly.bat", 0,
       "No verdict: ERRLIST.TMP is the list of nightly.bat, not of WEEKLY.BAT.\n"},
      {NoVerdictReason::kListNotOfThisBatch, "", 0,
       "No verdict: ERRLIST.TMP does not list the logs that WEEKLY.BAT names.\n"},
      {NoVerdictReason::kNoLogListed, "", 0, "No verdict: ERRLIST.TMP names no error log.\n"},
      {NoVerdictReason::kListNotRead, "", 62, "No verdict: ERRLIST.TMP is empty.\n"},
      {NoVerdictReason::kListNotRead, "", 57,
       "No verdict: ERRLIST.TMP could not be read (error 57, device error).\n"},
      {NoVerdictReason::kNoDotInBatchName, "NIGHTLY", 0,
       "No verdict: the batch name NIGHTLY has no \".\" for the logs' pattern.\n"},
      {NoVerdictReason::kLogNotOpened, "D:\\NIGHTLY.DLG", 68,
       "No verdict: D:\\NIGHTLY.DLG: drive D: is not mapped (set KESTREL_DRIVE_D).\n"},
      {NoVerdictReason::kLogNotOpened, "d:\\x.dlg", 68,
       "No verdict: d:\\x.dlg: drive D: is not mapped (set KESTREL_DRIVE_D).\n"},
      {NoVerdictReason::kLogNotOpened, "C:\\NO\\SUCH.CLG", 76,
       "No verdict: C:\\NO\\SUCH.CLG could not be opened (error 76, path not found).\n"},
      {NoVerdictReason::kLogNotOpened, "", 64,
       "No verdict: a blank line of ERRLIST.TMP names no log.\n"},
      {NoVerdictReason::kLogNotSized, "C:\\A.CLG", 57,
       "No verdict: the size of C:\\A.CLG could not be read (error 57, device error).\n"},
      {NoVerdictReason::kStampNotRead, "", 62, "No verdict: BATSTART is empty.\n"},
      {NoVerdictReason::kStampNotRead, "", 70,
       "No verdict: BATSTART could not be read (error 70, permission denied).\n"},
      {NoVerdictReason::kScreenNotWritten, "", 5,
       "No verdict: the screen could not be written (error 5).\n"},
      {NoVerdictReason::kStopped, "", 0, "No verdict: the report was stopped before it.\n"},
  };
  for (const auto& c : cases) {
    ReportOutcome outcome;
    outcome.begun = true;
    // The name the lines give to this run. The text of the reason is a different name, such as the
    // batch file the list belongs to, and both appear in the kListOfAnotherBatch line.
    outcome.runningBatchName = "WEEKLY.BAT";
    outcome.noVerdict = NoVerdict{c.reason, c.text, c.code};
    EXPECT_EQ(reasonLines(outcome, mapped), c.line) << c.text;
  }
}

// One outcome is taken through its states in turn: begun with neither verdict nor reason, then
// with a verdict, then with a verdict and a refused start time. The last shows that the line on
// BATSTART does not depend on a missing verdict.
TEST(ReasonLinesTest, AReportThatEndedWithoutAReasonSaysSo) {
  ReportOutcome ended;
  ended.begun = true;
  EXPECT_EQ(reasonLines(ended, {}), "No verdict: the report ended early.\n");
  ended.verdictReached = true;
  EXPECT_EQ(reasonLines(ended, {}), "");
  ended.startTimeRefused = WorkFileOrigin::kBeforeTheRun;
  EXPECT_EQ(reasonLines(ended, {}),
            "BATSTART was not written by this run, so the total time is not shown.\n");
  ended.startTimeRefused = WorkFileOrigin::kAnotherUser;
  EXPECT_EQ(reasonLines(ended, {}),
            "BATSTART was written by another user, so the total time is not shown.\n");
}

// None is unmapped there; one that does not exist is named, however the path names it.
TEST(ReasonLinesTest, WhereDrivesAreTheHostsOwnAMissingOneIsNamed) {
  // Error 68 becomes "does not exist" only where the path begins with a drive letter, with or
  // without a backslash after the colon. A server path has no letter to name, so it falls back to
  // the general wording.
  const struct {
    std::string path;
    uint16_t code;
    std::string line;
  } cases[] = {
      {"D:\\X.LOG", 76, "No verdict: D:\\X.LOG could not be opened (error 76, path not found).\n"},
      {"Q:\\NODRIVE.QLG", 68, "No verdict: Q:\\NODRIVE.QLG: drive Q: does not exist.\n"},
      {"q:nodrive.qlg", 68, "No verdict: q:nodrive.qlg: drive Q: does not exist.\n"},
      {"\\\\SERVER\\LOGS\\X.LOG", 68,
       "No verdict: \\\\SERVER\\LOGS\\X.LOG could not be opened (error 68, no such drive).\n"},
  };
  for (const auto& c : cases) {
    ReportOutcome outcome;
    outcome.begun = true;
    outcome.noVerdict = NoVerdict{NoVerdictReason::kLogNotOpened, c.path, c.code};
    EXPECT_EQ(reasonLines(outcome, {}, Drives::kHostsOwn), c.line) << c.path;
  }
  // The same path and code as the first case, but with drives mapped by variables and none set:
  // the hint appears although the code is 76, so it is the variables that decide, not the error.
  ReportOutcome unmapped;
  unmapped.begun = true;
  unmapped.noVerdict = NoVerdict{NoVerdictReason::kLogNotOpened, "D:\\X.LOG", 76};
  EXPECT_NE(reasonLines(unmapped, {}).find("(set KESTREL_DRIVE_D)"), std::string::npos);
}

// A quoted name fills the line to its last column and no further: its middle gives way,
// so that its start and its file name both stay.
TEST(ReasonLinesTest, AQuotedNameIsCutToWhatFitsOneLine) {
  const struct {
    NoVerdictReason reason;
    std::string text;
    std::string line;
  } cases[] = {
      {NoVerdictReason::kNameTooLong, "C:\\" + std::string(5000, 'X') + "\\END.LOG",
       "No verdict: a listed path is longer than " + std::to_string(longestName()) + " bytes: "},
      {NoVerdictReason::kLogNotOpened, "C:\\" + std::string(200, 'Y') + "\\END.LOG",
       "No verdict: "},
      {NoVerdictReason::kListOfAnotherBatch, std::string(100, 'L') + ".BAT",
       "No verdict: ERRLIST.TMP is the list of "},
  };
  for (const auto& c : cases) {
    ReportOutcome outcome;
    outcome.begun = true;
    // Also too long for a line, so in the kListOfAnotherBatch case two names must share the room.
    // The fixed words take 49 columns, which leaves 31 for both.
    outcome.runningBatchName = std::string(90, 'R') + ".BAT";
    outcome.noVerdict = NoVerdict{c.reason, c.text, 76};
    const std::string line = reasonLines(outcome, {});
    // The text here is plain ASCII, so bytes equal columns; the one added is the newline.
    EXPECT_EQ(line.size(), kLineColumns + 1) << line;
    EXPECT_EQ(line.substr(0, c.line.size()), c.line);
    EXPECT_NE(line.find("..."), std::string::npos) << line;
  }
  // One that fits is whole.
  ReportOutcome fits;
  fits.begun = true;
  const std::string words = " could not be opened (error 76, path not found).";
  // The 12 is the length of "No verdict: " and the 3 that of "C:\\". With 48 columns of words, 17
  // letters are left, and 12 + 3 + 17 + 48 is exactly 80.
  const std::string path = "C:\\" + std::string(kLineColumns - 12 - 3 - words.size(), 'Z');
  fits.noVerdict = NoVerdict{NoVerdictReason::kLogNotOpened, path, 76};
  // With no variables given, the default kind of drives would report C: as not mapped, and the
  // line would have other words and another length.
  const std::string line = reasonLines(fits, {}, Drives::kHostsOwn);
  EXPECT_EQ(line, "No verdict: " + path + words + "\n");
  EXPECT_EQ(line.size(), kLineColumns + 1);
  // One letter more makes 81 columns, the smallest excess that has to cause a cut.
  fits.noVerdict->text += "Z";
  EXPECT_NE(reasonLines(fits, {}, Drives::kHostsOwn).find("..."), std::string::npos);
}

// The file name ends what is kept of a cut path: the reader sees which file it was.
TEST(ReasonLinesTest, ACutNameKeepsItsStartAndItsEnd) {
  ReportOutcome outcome;
  outcome.begun = true;
  // The fixed words leave 20 columns for the path. The dots take 3 and "\\NIGHTLY.CLG" 12, so 5
  // remain for its start.
  outcome.noVerdict = NoVerdict{NoVerdictReason::kLogNotOpened,
                                "C:\\LOGS\\" + std::string(200, 'M') + "\\NIGHTLY.CLG", 76};
  const std::string line = reasonLines(outcome, {}, Drives::kHostsOwn);
  EXPECT_EQ(line.find("No verdict: C:\\"), 0u) << line;
  EXPECT_NE(line.find("...\\NIGHTLY.CLG could not be opened"), std::string::npos) << line;
  EXPECT_EQ(line.size(), kLineColumns + 1) << line;
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
