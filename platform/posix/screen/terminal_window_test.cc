/*
 * Checks the window arithmetic on plain numbers and images built in memory, so no terminal is
 * needed. The first test fixes the window's size and place, the second maps terminal positions
 * into it, and the last two cut it out of larger images, which relies on both.
 */
#include "platform/posix/screen/terminal_window.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

TEST(TerminalWindowTest, LiesOverTheBottomRowsAndLeftColumns) {
  const struct {
    unsigned terminalRows, terminalColumns;
    uint8_t rows, columns;
    unsigned topTerminalRow;  // from 1
  } kCases[] = {
      {24, 80, 24, 80, 1},
      {25, 80, 25, 80, 1},
      {50, 132, 25, 80, 26},
      {10, 40, 10, 40, 1},
  };
  // Checking the top and the bottom row together shows that the window ends on the terminal's last
  // row: on 50 rows, row 0 is 50 - 25 + 1 = 26 and row 24 is 50.
  for (const auto& each : kCases) {
    const TerminalWindow window = windowOnTerminal(each.terminalRows, each.terminalColumns);
    SCOPED_TRACE(std::to_string(each.terminalRows) + "x" + std::to_string(each.terminalColumns));
    EXPECT_EQ(window.rows, each.rows);
    EXPECT_EQ(window.columns, each.columns);
    EXPECT_EQ(terminalRowOf(window, 0), each.topTerminalRow);
    EXPECT_EQ(terminalRowOf(window, static_cast<uint8_t>(window.rows - 1)), each.terminalRows);
  }
}

TEST(TerminalWindowTest, PutsATerminalPositionOnTheNearestWindowCell) {
  const TerminalWindow window = windowOnTerminal(50, 132);
  const struct {
    unsigned terminalRow, terminalColumn;  // from 0
    uint8_t row, column;
  } kCases[] = {
      {49, 0, 24, 0},     // the bottom-left corner
      {25, 79, 0, 79},    // the window's top-right corner
      {30, 12, 5, 12},
      {3, 7, 0, 7},       // above the window: its top row
      {40, 100, 15, 79},  // right of it: its last column
  };
  for (const auto& each : kCases) {
    const WindowCell cell = windowCellAt(window, each.terminalRow, each.terminalColumn);
    EXPECT_EQ(cell.row, each.row) << each.terminalRow << "," << each.terminalColumn;
    EXPECT_EQ(cell.column, each.column) << each.terminalRow << "," << each.terminalColumn;
  }
}

// On 30 rows the window's top is row 5 (from 0), so the cursor's row 27 becomes 22, and its column
// 90 stops at 79.
TEST(TerminalWindowTest, CutsTheWindowOutOfAWholeTerminalScreen) {
  ScreenImage pane = blankScreenImage(30, 100);
  pane.at(4, 0) = ScreenCell{'T', 0x1E};  // the row above the window
  pane.at(5, 0) = ScreenCell{'W', 0x4F};  // the window's top row
  pane.at(29, 79) = ScreenCell{'E', 0x07};
  pane.at(29, 80) = ScreenCell{'X', 0x07};  // right of the window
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

// A tmux pane taller than 255 rows is read back as its bottom 255.
TEST(TerminalWindowTest, AlignsACutScreenAtTheBottom) {
  // The image's first row is terminal row 300 - 255 = 45 (from 0), and the window's last row is
  // terminal row 299, so it must be read from image row 299 - 45 = 254.
  ScreenImage bottom = blankScreenImage(255, 80);
  bottom.at(254, 0).character = 'B';
  bottom.cursorRow = 254;
  const ScreenImage window = windowOf(windowOnTerminal(300, 80), bottom);
  EXPECT_EQ(window.at(24, 0).character, 'B');
  EXPECT_EQ(window.cursorRow, 24);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
