/*
 * Checks how a PC screen of 25 rows and 80 columns is laid over a terminal of another size: bottom
 * rows coincide and left edges coincide. A taller terminal has spare rows above the screen, and a
 * shorter one hides the screen's top rows. The tests go from single rows and cells, in both
 * directions, to whole screen images cut out by windowOf. Expected values are written out by hand,
 * with rows counted from 0 except where terminalRowOf counts from 1.
 */
#include "platform/hosted/screen/terminal_window.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

TEST(TerminalWindowTest, PutsTheStandInsBottomRowOnTheTerminalsBottomRow) {
  const struct {
    unsigned terminalRows;
    unsigned firstShownRow;     // the stand-in's, from 0
    unsigned firstShownRowsAt;  // on the terminal, from 1
  } kCases[] = {
      {25, 0, 1}, {24, 1, 1}, {20, 5, 1},  {12, 13, 1}, {6, 19, 1},
      {1, 24, 1}, {30, 0, 6}, {50, 0, 26}, {67, 0, 43}, {255, 0, 231},
  };
  // With 12 terminal rows, screen rows 0 to 12 are hidden and row 13 lands on terminal row 1; with
  // 30, row 0 lands on row 6.
  for (const auto& each : kCases) {
    SCOPED_TRACE(std::to_string(each.terminalRows) + " rows");
    for (unsigned row = 0; row < kPcScreenRows; ++row) {
      const std::optional<unsigned> shownAt =
          terminalRowOf(each.terminalRows, static_cast<uint8_t>(row));
      if (row < each.firstShownRow) {
        EXPECT_FALSE(shownAt) << "row " << row;
      } else {
        // An assertion, not an expectation, because the next line dereferences the optional.
        ASSERT_TRUE(shownAt) << "row " << row;
        EXPECT_EQ(*shownAt, each.firstShownRowsAt + row - each.firstShownRow) << "row " << row;
      }
    }
    EXPECT_EQ(terminalRowOf(each.terminalRows, kPcScreenRows - 1), each.terminalRows);
  }
}

TEST(TerminalWindowTest, CutsRowsAtTheTerminalsRightEdge) {
  // Twenty rows show screen rows 5 to 24, so screen row 24 is terminal row 19 from 0, and sixty
  // columns end at column 59.
  const TerminalWindow narrow = windowOnTerminal(20, 60);
  ASSERT_TRUE(shownCellOf(narrow, 24, 59));
  EXPECT_EQ(shownCellOf(narrow, 24, 59)->row, 19u);
  EXPECT_EQ(shownCellOf(narrow, 24, 59)->column, 59u);
  EXPECT_FALSE(shownCellOf(narrow, 24, 60));
  EXPECT_FALSE(shownCellOf(narrow, 4, 0));  // above the terminal's top
  // The cursor is always somewhere on the terminal.
  EXPECT_EQ(nearestCellOf(narrow, 4, 70).row, 0u);
  EXPECT_EQ(nearestCellOf(narrow, 4, 70).column, 59u);
  // A row that is shown only shifts: 22 - 5 = 17.
  EXPECT_EQ(nearestCellOf(narrow, 22, 0).row, 17u);
}

TEST(TerminalWindowTest, PutsATerminalPositionOnTheNearestStandInCell) {
  const struct {
    unsigned terminalRows, terminalColumns;
    unsigned terminalRow, terminalColumn;  // from 0
    uint8_t row, column;
  } kCases[] = {
      {50, 132, 49, 0, 24, 0},                            // the bottom-left corner
      {50, 132, 25, 79, 0, 79},                           // the stand-in's top-right corner
      {50, 132, 30, 12, 5, 12},   {50, 132, 3, 7, 0, 7},  // above the stand-in: its top row
      {50, 132, 40, 100, 15, 79},                         // right of it: its last column
      {24, 80, 0, 0, 1, 0},  // a short terminal's top row is the stand-in's second
      {12, 60, 11, 59, 24, 59},
  };
  for (const auto& each : kCases) {
    // On 50 rows the screen starts at terminal row 25, so row 40 gives 40 - 25 = 15, and column
    // 100 is held at 79.
    const WindowCell cell = windowCellAt(windowOnTerminal(each.terminalRows, each.terminalColumns),
                                         each.terminalRow, each.terminalColumn);
    EXPECT_EQ(cell.row, each.row) << each.terminalRow << "," << each.terminalColumn;
    EXPECT_EQ(cell.column, each.column) << each.terminalRow << "," << each.terminalColumn;
  }
}

TEST(TerminalWindowTest, CutsTheStandInOutOfAWholeTerminalScreen) {
  ScreenImage pane = blankScreenImage(30, 100);
  pane.at(4, 0) = ScreenCell{'T', 0x1E};  // the row above the stand-in
  pane.at(5, 0) = ScreenCell{'W', 0x4F};  // the stand-in's top row
  pane.at(29, 79) = ScreenCell{'E', 0x07};
  pane.at(29, 80) = ScreenCell{'X', 0x07};  // right of the stand-in
  // Five spare rows lie above the screen, so the cursor's row becomes 27 - 5 = 22, while column 90
  // is clamped to the last one, 79.
  pane.cursorRow = 27;
  pane.cursorColumn = 90;
  const ScreenImage window = windowOf(windowOnTerminal(30, 100), pane);
  ASSERT_EQ(window.rows, 25);
  ASSERT_EQ(window.columns, 80);
  EXPECT_EQ(window.at(0, 0).character, 'W');
  EXPECT_EQ(window.at(0, 0).attribute, 0x4F);
  EXPECT_EQ(window.at(24, 79).character, 'E');
  EXPECT_EQ(window.cursorRow, 22);
  EXPECT_EQ(window.cursorColumn, 79);
}

TEST(TerminalWindowTest, FillsWhatASmallTerminalDoesNotShowWithBlanks) {
  ScreenImage pane = blankScreenImage(12, 60);
  pane.at(0, 0) = ScreenCell{'T', 0x07};
  pane.at(11, 59) = ScreenCell{'E', 0x07};
  // Thirteen screen rows are hidden here, so pane row 0 becomes row 13 and the cursor's row
  // becomes 10 + 13 = 23.
  pane.cursorRow = 10;
  pane.cursorColumn = 4;
  const ScreenImage window = windowOf(windowOnTerminal(12, 60), pane);
  ASSERT_EQ(window.rows, 25);
  ASSERT_EQ(window.columns, 80);
  EXPECT_EQ(window.at(13, 0).character, 'T');
  EXPECT_EQ(window.at(24, 59).character, 'E');
  // Row 12 is the last hidden one, where an alignment wrong by one row would show.
  for (uint8_t column = 0; column < 80; ++column) {
    EXPECT_EQ(window.at(12, column).character, kBlankCharacter);
  }
  EXPECT_EQ(window.at(24, 60).character, kBlankCharacter);
  EXPECT_EQ(window.cursorRow, 23);
  EXPECT_EQ(window.cursorColumn, 4);
}

// A tmux pane taller than 255 rows is read back as its bottom 255.
TEST(TerminalWindowTest, AlignsACutScreenAtTheBottom) {
  ScreenImage bottom = blankScreenImage(255, 80);
  bottom.at(254, 0).character = 'B';
  bottom.cursorRow = 254;
  // The offset must come from the image's 255 rows: counted from the terminal's 300, the screen
  // would begin at row 275, past the image's end.
  const ScreenImage window = windowOf(windowOnTerminal(300, 80), bottom);
  EXPECT_EQ(window.at(24, 0).character, 'B');
  EXPECT_EQ(window.cursorRow, 24);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
