/*
 * Runs the bkreport program in a work directory and compares the screen it leaves, row by row and
 * cursor included, with rows built here byte by byte. A test writes ERRLIST.TMP, with the batch
 * file's name on its first line and the logs after it, and BATSTART, with the start time in
 * seconds past midnight. It then stores an earlier screen, runs the program at a chosen clock time
 * and reads the screen back. A report draws over the stored screen, so a test that runs several
 * has to store a fresh one before each, unless it expects the screen to stay unchanged. Rows and
 * columns are 1-based in the expectations and 0-based inside a ScreenImage.
 */
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/work_directory.h"
#include "tests/support/screen_rows.h"

// In this file:
//   The box's rows: what the report draws, and the screen it draws over.
//   The box and its time: where it stands, and the hours and minutes it shows.
//   The verdict: the logs counted, the batch name and the pattern of the logs.
//   Failures: what each leaves of the box.
//   Screens and long names: the cursor's row, a taller screen, texts at the border.
//   Breaks and no screen: Ctrl-C, and the report printed as rows.

namespace kestrel {
namespace e2e {
namespace {

using platform::rowHasColours;
using platform::rowText;
using platform::ScreenImage;

// ---- The box's rows -------------------------------------------------------------

constexpr uint8_t kBoxColours = 0x4F;    // bright white on red
// An attribute byte holds the background in its high four bits and the text colour in its low
// four: 0x0F is colour 15 on background 0.
constexpr uint8_t kPlainColours = 0x0F;  // bright white on black

// The count must not be negative: the cast would turn it into a huge size.
std::string repeated(int count, char byte) { return std::string(static_cast<size_t>(count), byte); }

// `text` laid over `row` from a 1-based column, cut at the row's end.
std::string overlay(std::string row, int column, const std::string& text) {
  // Five bytes laid at column 78 of an 80-byte row fill indices 77 to 79, and the last two are
  // dropped. The row never grows, so an expected row keeps the screen's width.
  for (size_t i = 0; i < text.size() && column - 1 + i < row.size(); ++i) {
    row[column - 1 + i] = text[i];
  }
  return row;
}

const std::string kTopLine =
    "\xC9\xCD\xCD\xCD"
    "KESTREL Report" +
    repeated(61, '\xCD') + "\xBB";
const std::string kInnerLine = "\xBA" + repeated(78, ' ') + "\xBA";
const std::string kBottomLine = "\xC8" + repeated(78, '\xCD') + "\xBC";
const std::string kBlankRow = repeated(80, ' ');

std::string topRow(const std::string& batchName) {
  // " for: " takes columns 19 to 24, so the name starts in column 25 and has 55 columns before the
  // right corner in column 80.
  return overlay(kTopLine, 19, " for: " + batchName);
}
// A total time is 38 bytes long and covers columns 27 to 64. The blank that pads "Minute " counts:
// without it the border's line would be expected in that column.
std::string bottomRow(const std::string& timeText) { return overlay(kBottomLine, 27, timeText); }
std::string innerRow(int column, const std::string& text) {
  return overlay(kInnerLine, column, text);
}

// The screen a batch run leaves behind: every row says which it is.
ScreenImage numberedScreen(uint8_t rows, uint8_t cursorRow) {
  ScreenImage image = platform::blankScreenImage(rows, 80);
  for (uint8_t row = 0; row < rows; ++row) {
    // Rows are labelled from 1, so the label equals the row number that rowText takes.
    std::string text = "earlier row " + std::to_string(row + 1);
    for (size_t i = 0; i < text.size(); ++i) {
      // 0x1E is neither the box's colours nor the plain ones, so a label cell that was moved can
      // be told from one that was redrawn.
      image.at(row, static_cast<uint8_t>(i)) = {static_cast<uint8_t>(text[i]), 0x1E};
    }
  }
  // The caller counts rows from 1 and the image from 0; a cursorRow of 0 would wrap to 255.
  image.cursorRow = static_cast<uint8_t>(cursorRow - 1);
  image.cursorColumn = 0;
  return image;
}

// Takes seconds within one day, 0 to 86399: 44100 becomes 12:15:00, while 86400 would give the
// hour 24.
std::string clockAt(int seconds) {
  char text[32];
  snprintf(text, sizeof text, "2026-12-22 %02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
           seconds % 60);
  return text;
}

// The fixture gives each test the same earlier screen, 25 numbered rows with the cursor on row 13,
// and the two ways to run a report: with a new start stamp, or with whatever BATSTART is there.
class BkreportTest : public WorkDirectoryTest {
 protected:
  void SetUp() override {
    WorkDirectoryTest::SetUp();
    showScreen(numberedScreen(25, 13));
  }

  // A report at `clock` seconds past midnight on a start stamp of `stamp`.
  ScreenImage report(const std::string& stamp, int clock) {
    put("BATSTART", stamp);
    return reportAt(clock);
  }

  // Leaves BATSTART alone, so the stamp may be missing, be a directory, or be the one an earlier
  // report() in the same test wrote.
  ScreenImage reportAt(int clock) {
    run("bkreport", clockAt(clock));
    return screen();
  }

  void expectCursor(const ScreenImage& image, int row, int column) {
    EXPECT_EQ(image.cursorRow + 1, row);
    EXPECT_EQ(image.cursorColumn + 1, column);
  }
};

// ---- The box and its time -------------------------------------------------------

TEST_F(BkreportTest, DrawsTheBoxAtTheBottomOverTheEarlierScreen) {
  // The list names the batch file and no log, which the report takes as all logs empty.
  put("ERRLIST.TMP", "nightly.BAT\r\n");
  ScreenImage image = report(" 36000 \r\n", 36000 + 2 * 3600 + 15 * 60);

  const ScreenImage before = numberedScreen(25, 13);
  for (int row = 1; row <= 19; ++row) {
    // The earlier screen moves up four rows: its rows 5 to 23 end in rows 1 to 19, and the others
    // are lost.
    EXPECT_EQ(rowText(image, row), rowText(before, row + 4)) << row;
    for (uint8_t column = 0; column < 80; ++column) {
      // Colours are compared as well, since a row rewritten in other colours would still read the
      // same. Index row + 3 is row + 4 counted from 0.
      EXPECT_EQ(image.at(static_cast<uint8_t>(row - 1), column).attribute,
                before.at(static_cast<uint8_t>(row + 3), column).attribute);
    }
  }
  EXPECT_EQ(rowText(image, 20), topRow("NIGHTLY.BAT"));
  EXPECT_EQ(rowText(image, 21), innerRow(5, "All error log files are empty."));
  EXPECT_EQ(rowText(image, 22), kInnerLine);
  EXPECT_EQ(rowText(image, 23), bottomRow("Total backup time:  2 Hours 15 Minutes"));
  for (int row = 20; row <= 23; ++row) EXPECT_TRUE(rowHasColours(image, row, kBoxColours)) << row;
  for (int row = 24; row <= 25; ++row) {
    EXPECT_EQ(rowText(image, row), kBlankRow);
    EXPECT_TRUE(rowHasColours(image, row, kPlainColours)) << row;
  }
  expectCursor(image, 23, 1);
}

// Hours are whole hours and minutes are the rounded rest, with no carry between them: 3570 s is
// 59.5 minutes and shows 0 hours 60 minutes. Exact halves go either way: 30 s shows 0 and 90 s
// shows 2, but 1890 s (31.5) shows 31 and 3870 s (1 hour 4.5) shows 5. Neither rounding halves up
// nor rounding them to even meets the whole table, so a change to the arithmetic has to be checked
// against each row.
TEST_F(BkreportTest, TotalTimeInHoursAndMinutes) {
  put("ERRLIST.TMP", "nightly.BAT\r\n");
  const struct {
    int elapsed;
    const char* text;
  } cases[] = {
      {2 * 3600 + 15 * 60, "Total backup time:  2 Hours 15 Minutes"},
      {3600 + 5 * 60, "Total backup time:  1 Hour   5 Minutes"},
      {60, "Total backup time:  0 Hours  1 Minute "},
      {12 * 3600, "Total backup time: 12 Hours  0 Minutes"},
      {0, "Total backup time:  0 Hours  0 Minutes"},
      {3570, "Total backup time:  0 Hours 60 Minutes"},
      {29, "Total backup time:  0 Hours  0 Minutes"},
      {30, "Total backup time:  0 Hours  0 Minutes"},
      {31, "Total backup time:  0 Hours  1 Minute "},
      {89, "Total backup time:  0 Hours  1 Minute "},
      {90, "Total backup time:  0 Hours  2 Minutes"},
      {150, "Total backup time:  0 Hours  2 Minutes"},
      {270, "Total backup time:  0 Hours  4 Minutes"},
      {1890, "Total backup time:  0 Hours 31 Minutes"},
      {3569, "Total backup time:  0 Hours 59 Minutes"},
      {3630, "Total backup time:  1 Hour   0 Minutes"},
      {3870, "Total backup time:  1 Hour   5 Minutes"},
      {7199, "Total backup time:  1 Hour  60 Minutes"},
      {7230, "Total backup time:  2 Hours  1 Minute "},
      {43230, "Total backup time: 12 Hours  0 Minutes"},
  };
  for (const auto& c : cases) {
    // SetUp's screen serves only the first case; the next would otherwise start on the box just
    // drawn.
    showScreen(numberedScreen(25, 13));
    ScreenImage image = report(" 0 \r\n", c.elapsed);
    EXPECT_EQ(rowText(image, 23), bottomRow(c.text)) << c.elapsed;
  }
}

// A negative difference gets one day added, once: 400 - 86000 + 86400 is 800 s, or 13 minutes. For
// a stamp of 200000 the result is still negative, -113500 s, which gives -32 whole hours and 1700
// s over, or 28 minutes; the % marks a number too wide for its two columns. Text that is no number
// counts as 0, as does an empty first line, and a quoted "600" is read as 600.
TEST_F(BkreportTest, StampsAcrossMidnightAndOutsideTheDay) {
  put("ERRLIST.TMP", "nightly.BAT\r\n");
  const struct {
    const char* stamp;
    int clock;
    const char* text;
  } cases[] = {
      {" 86000 \r\n", 400, "Total backup time:  0 Hours 13 Minutes"},
      {" 86340 \r\n", 30, "Total backup time:  0 Hours  2 Minutes"},  // 23:59:00 to 00:00:30
      {" 43200 \r\n", 46800, "Total backup time:  1 Hour   0 Minutes"},
      {" 86400 \r\n", 5, "Total backup time:  0 Hours  0 Minutes"},
      {" 200000 \r\n", 100, "Total backup time: %-32 Hour  28 Minutes"},
      {"-100\r\n", 0, "Total backup time:  0 Hours  2 Minutes"},
      {"garbage\r\n", 3600, "Total backup time:  1 Hour   0 Minutes"},
      {"\r\nmore\r\n", 60, "Total backup time:  0 Hours  1 Minute "},
      {"\"600\",x\r\n", 1200, "Total backup time:  0 Hours 10 Minutes"},
  };
  for (const auto& c : cases) {
    showScreen(numberedScreen(25, 13));
    ScreenImage image = report(c.stamp, c.clock);
    EXPECT_EQ(rowText(image, 23), bottomRow(c.text)) << c.stamp;
  }
}

TEST_F(BkreportTest, ADayLongRunAtMidnight) {
  put("ERRLIST.TMP", "nightly.BAT\r\n");
  put("BATSTART", " 0 \r\n");
  // The time is written out because clockAt gives whole seconds only. Cut to whole hours, 86399.7
  // s would show 23 hours 60 minutes; the expected 24 and 0 need it to count as a full 86400 s.
  run("bkreport", "2026-12-22 23:59:59.7");
  EXPECT_EQ(rowText(screen(), 23), bottomRow("Total backup time: 24 Hours  0 Minutes"));
}

// ---- The verdict ----------------------------------------------------------------

TEST_F(BkreportTest, VerdictCountsTheLogsThatHoldAMessage) {
  put("EMPTY.CLG", "");
  put("ONE.CLG", "x");
  put("FULL.DLG", "Cannot read /srv\r\n");
  const struct {
    std::string entries;
    std::string firstLine;
  } cases[] = {
      {"EMPTY.CLG\r\nMISSING.CLG\r\n", ""},
      {"ONE.CLG\r\nEMPTY.CLG\r\n", " *WARNING*  1 error log file contains a message."},
      {"one.clg\r\nFULL.DLG\r\nONE.CLG", " *WARNING*  3 error log files contain messages. "},
      {"FULL.DLG\r\nMISSING.DLG\r\nFULL.DLG\r\n",
       " *WARNING*  2 error log files contain messages. "},
  };
  for (const auto& c : cases) {
    showScreen(numberedScreen(25, 13));
    put("ERRLIST.TMP", "nightly.BAT\r\n" + c.entries);
    ScreenImage image = report(" 36000 \r\n", 36000);
    if (c.firstLine.empty()) {
      EXPECT_EQ(rowText(image, 21), innerRow(5, "All error log files are empty."));
      EXPECT_EQ(rowText(image, 22), kInnerLine);
    } else {
      EXPECT_EQ(rowText(image, 21), innerRow(5, c.firstLine)) << c.entries;
      EXPECT_EQ(
          rowText(image, 22),
          innerRow(6, "Error files are of the form: NIGHTLY.?LG where ? is the drive letter."));
    }
    EXPECT_TRUE(rowHasColours(image, 21, kBoxColours));
    expectCursor(image, 23, 1);
  }
}

// A log too long for 32 bits is as full as a log can be: its size never wraps round
// to nothing. Sparse files, so they take no room.
TEST_F(BkreportTest, HugeLogsHoldAMessage) {
  std::string entries;
  int logs = 0;
  // The sizes lie on both sides of the signed 32-bit limit and at 2^32, whose low 32 bits are all
  // 0, so a size cut to 32 bits would make that log look empty.
  for (const long long size : {(1LL << 31) - 1, 1LL << 31, 1LL << 32, (1LL << 32) + 1}) {
    const std::string name = "HUGE" + std::to_string(logs++) + ".DLG";
    put(name, "");
    ASSERT_EQ(truncate(path(name).c_str(), size), 0) << size;
    entries += name + "\r\n";
  }
  put("ERRLIST.TMP", "nightly.BAT\r\n" + entries);
  ScreenImage image = report(" 36000 \r\n", 36000);
  EXPECT_EQ(rowText(image, 21), innerRow(5, " *WARNING*  4 error log files contain messages. "));
}

// The count has two columns. 100 does not fit, so it is printed whole with a % before it and
// pushes the rest of the line to the right. One log listed a hundred times is enough, since
// repeats count.
TEST_F(BkreportTest, AHundredLogsWidenTheCount) {
  put("ONE.CLG", "x");
  std::string entries;
  for (int i = 0; i < 100; ++i) entries += "ONE.CLG\r\n";
  put("ERRLIST.TMP", "nightly.BAT\r\n" + entries);
  ScreenImage image = report(" 36000 \r\n", 36000);
  EXPECT_EQ(rowText(image, 21), innerRow(5, " *WARNING* %100 error log files contain messages. "));
}

// The pattern is cut at the first point in the whole name, even one in a directory:
// D:\JOBS.D\NIGHTLY.BAT gives D:\JOBS.?LG. Capitals follow code page 437, where byte 82 hex
// becomes 90 hex, while 85 hex has no capital and stays.
TEST_F(BkreportTest, BatchNameIsShownUpperCasedAndGivesThePattern) {
  // The log must hold something, because the pattern is shown only with the warning.
  put("X.DLG", "x");
  const struct {
    std::string listed;
    std::string shown;
    std::string pattern;
  } cases[] = {
      {"nightly.bat", "NIGHTLY.BAT", "NIGHTLY.?LG"},
      {"d:\\jobs.d\\nightly.bat", "D:\\JOBS.D\\NIGHTLY.BAT", "D:\\JOBS.?LG"},
      {".bat", ".BAT", ".?LG"},
      {"r\x82sum\x82.bat", "R\x90SUM\x90.BAT", "R\x90SUM\x90.?LG"},
      {"\x85la.bat", "\x85LA.BAT", "\x85LA.?LG"},
  };
  for (const auto& c : cases) {
    showScreen(numberedScreen(25, 13));
    put("ERRLIST.TMP", c.listed + "\r\nX.DLG\r\n");
    ScreenImage image = report(" 36000 \r\n", 36000);
    EXPECT_EQ(rowText(image, 20), topRow(c.shown)) << c.listed;
    EXPECT_EQ(rowText(image, 22), innerRow(6, "Error files are of the form: " + c.pattern +
                                                  " where ? is the drive letter."));
  }
}

// ---- Failures -------------------------------------------------------------------

TEST_F(BkreportTest, MissingStartStampShowsThatTheTimeIsNotAvailable) {
  put("ERRLIST.TMP", "nightly.BAT\r\n");
  ScreenImage image = reportAt(36000);
  EXPECT_EQ(rowText(image, 23), bottomRow("Start time not available"));
  // The text is 24 bytes long and fills columns 27 to 50, so the border must be whole in columns 1
  // to 26 and 51 to 80.
  EXPECT_EQ(rowText(image, 23).substr(0, 26), "\xC8" + repeated(25, '\xCD'));
  EXPECT_EQ(rowText(image, 23).substr(50), repeated(29, '\xCD') + "\xBC");
  EXPECT_EQ(rowText(image, 21), innerRow(5, "All error log files are empty."));
  expectCursor(image, 23, 1);
}

TEST_F(BkreportTest, BothWorkFilesMissing) {
  ScreenImage image = reportAt(36000);
  EXPECT_EQ(rowText(image, 20), kTopLine);
  EXPECT_EQ(rowText(image, 21), kInnerLine);
  EXPECT_EQ(rowText(image, 23), bottomRow("Start time not available"));
  // Row 24 marks a report that ended after the box for want of a usable list; with a readable list
  // and no stamp the cursor ends on row 23.
  expectCursor(image, 24, 1);
}

// Failures that end the report before it draws anything leave the screen as it was.
TEST_F(BkreportTest, AnUnreadableStartStampEndsBeforeTheBox) {
  put("ERRLIST.TMP", "nightly.BAT\r\n");
  const ScreenImage before = numberedScreen(25, 13);
  // Each of these files ends before it gives a value; 1A hex is the DOS end-of-file mark, so the
  // 123 behind it does not count. A file with an empty first line is different: that reads as 0.
  // The screen is not stored again between the cases, because none may change it.
  for (const char* stamp : {"", "     ", "   \x1A 123"}) {
    put("BATSTART", stamp);
    ScreenImage image = reportAt(36000);
    EXPECT_EQ(image.cells.size(), before.cells.size());
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(rowText(image, row), rowText(before, row));
    expectCursor(image, 13, 1);
  }
  // The file has to go before a directory can take its name. Unlike a missing stamp, which still
  // gets a box, a stamp that is there but cannot be read ends the report before it.
  ASSERT_EQ(unlink(path("BATSTART").c_str()), 0);
  ASSERT_EQ(mkdir(path("BATSTART").c_str(), 0755), 0);
  ScreenImage image = reportAt(36000);
  EXPECT_EQ(rowText(image, 20), rowText(before, 20));
  expectCursor(image, 13, 1);
}

// Failures after the box leave it with the bare title and the time text.
TEST_F(BkreportTest, AnUnusableListEndsAfterTheBox) {
  const struct {
    const char* what;
    std::string list;
  } cases[] = {
      {"a list of zero bytes", ""},
      {"a batch name without a point", "NIGHTLY\r\nX.DLG\r\n"},
      {"an empty batch name", "\r\nX.DLG\r\n"},
  };
  for (const auto& c : cases) {
    showScreen(numberedScreen(25, 13));
    put("ERRLIST.TMP", c.list);
    ScreenImage image = report(" 36000 \r\n", 36000 + 60);
    EXPECT_EQ(rowText(image, 20), kTopLine) << c.what;
    EXPECT_EQ(rowText(image, 21), kInnerLine) << c.what;
    EXPECT_EQ(rowText(image, 23), bottomRow("Total backup time:  0 Hours  1 Minute ")) << c.what;
    expectCursor(image, 24, 1);
  }
  ASSERT_EQ(unlink(path("ERRLIST.TMP").c_str()), 0);
  // The order matters: the first pass runs with no list at all, and the second puts a directory in
  // its place. BATSTART still holds the stamp from the cases above.
  for (bool asDirectory : {false, true}) {
    if (asDirectory) {
      ASSERT_EQ(mkdir(path("ERRLIST.TMP").c_str(), 0755), 0);
    }
    showScreen(numberedScreen(25, 13));
    ScreenImage image = reportAt(36000 + 60);
    EXPECT_EQ(rowText(image, 20), kTopLine);
    expectCursor(image, 24, 1);
  }
}

// A log that exists but cannot be opened ends the report before the verdict.
TEST_F(BkreportTest, AnUnopenableLogEndsBeforeTheVerdict) {
  ASSERT_EQ(mkdir(path("LOGS").c_str(), 0755), 0);
  const struct {
    const char* what;
    std::string entry;
  } cases[] = {
      {"an empty line", ""},
      {"a wildcard", "*.CLG"},
      {"a missing directory", "NOWHERE\\X.CLG"},
      {"an unmapped drive", "Q:\\X.CLG"},
      {"a directory", "LOGS"},
  };
  for (const auto& c : cases) {
    showScreen(numberedScreen(25, 13));
    // MISSING.CLG comes first to show that a log that is merely absent does not stop the report;
    // the entry after it does. The batch name is already drawn by then, but no verdict follows.
    put("ERRLIST.TMP", "nightly.BAT\r\nMISSING.CLG\r\n" + c.entry + "\r\nALSO.CLG\r\n");
    ScreenImage image = report(" 36000 \r\n", 36000);
    EXPECT_EQ(rowText(image, 20), topRow("NIGHTLY.BAT")) << c.what;
    EXPECT_EQ(rowText(image, 21), kInnerLine) << c.what;
    // The cursor stays on the first inner row, unlike the row 24 that an unusable list leaves.
    expectCursor(image, 21, 1);
  }
}

// ---- Screens and long names -----------------------------------------------------

TEST_F(BkreportTest, CursorOnTheBottomRowLiftsTheEarlierScreenFiveRows) {
  put("ERRLIST.TMP", "nightly.BAT\r\n");
  showScreen(numberedScreen(25, 25));
  ScreenImage image = report(" 36000 \r\n", 36000);
  // The blank after the 6 belongs to the check: it ends the number, so a longer number starting
  // with 6 would not match.
  EXPECT_EQ(rowText(image, 1).substr(0, 14), "earlier row 6 ");
  EXPECT_EQ(rowText(image, 19).substr(0, 15), "earlier row 24 ");
  EXPECT_EQ(rowText(image, 20), topRow("NIGHTLY.BAT"));
  EXPECT_EQ(rowText(image, 23), bottomRow("Total backup time:  0 Hours  0 Minutes"));
}

// With 30 rows and the cursor on row 5 nothing scrolls, so row 1 keeps its text. The box stands in
// rows 24 to 27, but its texts still go to rows 20, 21 and 23, where they belong on 25 rows. Box
// and texts are therefore checked apart, the texts by substrings that start at columns 19, 27 and
// 5.
TEST_F(BkreportTest, OnATallerScreenTheBoxStaysWhereItIsDrawn) {
  put("ERRLIST.TMP", "nightly.BAT\r\n");
  showScreen(numberedScreen(30, 5));
  ScreenImage image = report(" 36000 \r\n", 36000);
  EXPECT_EQ(rowText(image, 1).substr(0, 14), "earlier row 1 ");
  EXPECT_EQ(rowText(image, 24), kTopLine);
  EXPECT_EQ(rowText(image, 25), kInnerLine);
  EXPECT_EQ(rowText(image, 27), kBottomLine);
  EXPECT_EQ(rowText(image, 28).substr(0, 2), "  ");
  EXPECT_EQ(image.at(27, 0).attribute, kPlainColours);
  EXPECT_EQ(image.at(27, 1).attribute, kPlainColours);
  // The texts meant for the box's borders land above it.
  EXPECT_EQ(rowText(image, 20).substr(18, 17), " for: NIGHTLY.BAT");
  EXPECT_EQ(rowText(image, 23).substr(26, 38), "Total backup time:  0 Hours  0 Minutes");
  EXPECT_EQ(rowText(image, 21).substr(4, 30), "All error log files are empty.");
}

TEST_F(BkreportTest, LongBatchNamesMeetTheRightBorder) {
  // From column 25, 55 bytes end in column 79 and spare the corner, 56 replace it, and 60 do not
  // fit on the row.
  const std::string name55 = repeated(51, 'N') + ".BAT";
  const std::string name56 = repeated(52, 'N') + ".BAT";
  const std::string name60 = repeated(56, 'N') + ".BAT";
  put("ERRLIST.TMP", name55 + "\r\n");
  ScreenImage image = report(" 36000 \r\n", 36000);
  EXPECT_EQ(rowText(image, 20), topRow(name55));
  EXPECT_EQ(rowText(image, 20).back(), '\xBB');

  showScreen(numberedScreen(25, 13));
  put("ERRLIST.TMP", name56 + "\r\n");
  image = reportAt(36000);
  EXPECT_EQ(rowText(image, 20), topRow(name56));
  EXPECT_EQ(rowText(image, 20).back(), 'T');

  showScreen(numberedScreen(25, 13));
  put("ERRLIST.TMP", name60 + "\r\n");
  image = reportAt(36000);
  // None of the long name is left on this row; after " for: " the border goes on to its corner.
  EXPECT_EQ(rowText(image, 20), overlay(kTopLine, 19, " for: "));
  // The name starts a fresh line over the first inner row; the verdict overwrites it.
  EXPECT_EQ(rowText(image, 21),
            overlay(overlay(kInnerLine, 1, name60), 5, "All error log files are empty."));
}

TEST_F(BkreportTest, LongPatternsRunOverTheRightBorder) {
  put("X.DLG", "x");
  const std::string stem13 = repeated(13, 'P');  // pattern of 17 characters
  put("ERRLIST.TMP", stem13 + ".BAT\r\nX.DLG\r\n");
  ScreenImage image = report(" 36000 \r\n", 36000);
  // 29 bytes before the pattern, 17 in it and 29 after make 75, which from column 6 reach column
  // 80 and replace the border with the final point.
  EXPECT_EQ(rowText(image, 22), overlay(kInnerLine, 6,
                                        "Error files are of the form: " + stem13 +
                                            ".?LG where ? is the drive letter."));
  EXPECT_EQ(rowText(image, 22).back(), '.');
  // A warning that fills the last column leaves the cursor one row lower than the row 23 of a
  // pattern that fits.
  expectCursor(image, 24, 1);
}

// ---- Breaks and no screen -------------------------------------------------------

TEST_F(BkreportTest, CtrlCEndsTheReportAtItsNextText) {
  put("FULL.DLG", "x");
  put("ERRLIST.TMP", "nightly.BAT\r\nFULL.DLG\r\n");
  put("BATSTART", " 36000 \r\n");
  // The fake clock is set by hand here, since the program is started through
  // runInterruptedProgram. An absolute FAKETIME holds the clock still, and TZ makes local time the
  // time written.
  support::Variables variables = {{"KESTREL_SCREEN", screenPath_},
                                  {"TZ", "UTC"},
                                  {"LD_PRELOAD", support::fakeClockLibrary()},
                                  {"FAKETIME", clockAt(36000)}};
  // Ctrl-C during the beep's wait, which comes before the warning is written.
  support::RunOutcome outcome =
      support::runInterruptedProgram(support::programPath("bkreport"), directory_, variables);
  EXPECT_TRUE(outcome.exited);
  // A break counts as a normal end: status 0 and nothing printed.
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output + outcome.errors, "");
  ScreenImage image = screen();
  EXPECT_EQ(rowText(image, 20), topRow("NIGHTLY.BAT"));
  EXPECT_EQ(rowText(image, 21), kInnerLine) << "no warning after the break";
  // Row 21, column 5 is where the warning would have begun.
  expectCursor(image, 21, 5);
}

TEST_F(BkreportTest, WithoutAScreenTheReportIsPrinted) {
  put("ERRLIST.TMP", "nightly.BAT\r\n");
  put("BATSTART", " 36000 \r\n");
  // KESTREL_SCREEN is left out, which sends the report to standard output. The UTF-8 locale
  // matters because the expected box characters below are UTF-8 and not code page 437 bytes.
  support::Variables variables = {{"TZ", "UTC"},
                                  {"LD_PRELOAD", support::fakeClockLibrary()},
                                  {"FAKETIME", clockAt(36000 + 300)},
                                  {"LANG", "C.UTF-8"}};
  support::RunOutcome outcome =
      support::runProgram(support::programPath("bkreport"), directory_, variables);
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_NE(outcome.output.find("╔═══KESTREL Report for: NIGHTLY.BAT═"), std::string::npos)
      << outcome.output;
  EXPECT_NE(outcome.output.find("║   All error log files are empty."), std::string::npos);
  // 300 s make 5 minutes; the line character after the text shows that it was laid into the
  // border.
  EXPECT_NE(outcome.output.find("Total backup time:  0 Hours  5 Minutes═"), std::string::npos);
}

}  // namespace
}  // namespace e2e
}  // namespace kestrel
