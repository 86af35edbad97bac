#include "platform/windows/console/console_window.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

// A window far down a buffer of 9001 rows: everything counts from the window's top.
TEST(ConsoleWindowTest, RowsCountFromTheWindowsTopNeverTheBuffers) {
  const ConsoleWindow window =
      consoleWindowOf(ConsoleBufferInfo{80, 0, 4000, 79, 4024, 10, 4020, 7});
  EXPECT_EQ(window.rows, 25u);
  EXPECT_EQ(window.columns, 80u);
  EXPECT_EQ(window.cursorRow, 20u);
  EXPECT_EQ(window.cursorColumn, 10u);
  const std::optional<BufferCell> boxTop = bufferCellOf(window, 19, 0);
  ASSERT_TRUE(boxTop.has_value());
  EXPECT_EQ(boxTop->row, 4019);
  EXPECT_EQ(boxTop->column, 0);
  EXPECT_EQ(standInCursorOf(window).row, 20);
}

// Windows' own default, 120 x 30: the stand-in over the bottom 25 rows, first 80 columns.
TEST(ConsoleWindowTest, AWiderTallerWindowShowsTheStandInAtItsBottomLeft) {
  const ConsoleWindow window = consoleWindowOf(ConsoleBufferInfo{120, 0, 100, 119, 129, 0, 129, 7});
  const std::optional<BufferCell> first = bufferCellOf(window, 0, 0);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->row, 105);
  const std::optional<BufferCell> last = bufferCellOf(window, 24, 79);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->row, 129);
  EXPECT_EQ(last->column, 79);
  EXPECT_EQ(standInCursorOf(window).row, 24);
}

TEST(ConsoleWindowTest, AShorterNarrowerWindowLosesTheTopRowsAndCutsTheRight) {
  const ConsoleWindow window = consoleWindowOf(ConsoleBufferInfo{60, 0, 0, 59, 19, 3, 2, 7});
  EXPECT_FALSE(bufferCellOf(window, 4, 0).has_value());    // above the window's top
  EXPECT_FALSE(bufferCellOf(window, 20, 60).has_value());  // right of its edge
  const std::optional<BufferCell> shown = bufferCellOf(window, 5, 59);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->row, 0);
  const BufferCell nearest = nearestBufferCellOf(window, 0, 79);
  EXPECT_EQ(nearest.row, 0);
  EXPECT_EQ(nearest.column, 59);
  EXPECT_EQ(standInCursorOf(window).row, 7);  // window row 2 is stand-in row 7
}

TEST(ConsoleWindowTest, ACursorOutsideTheWindowIsTakenToItsNearestCell) {
  const ConsoleWindow above = consoleWindowOf(ConsoleBufferInfo{80, 0, 500, 79, 524, 5, 10, 7});
  EXPECT_EQ(above.cursorRow, 0u);
  const ConsoleWindow below = consoleWindowOf(ConsoleBufferInfo{80, 0, 0, 79, 24, 100, 900, 7});
  EXPECT_EQ(below.cursorRow, 24u);
  EXPECT_EQ(below.cursorColumn, 79u);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
