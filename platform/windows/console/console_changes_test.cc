#include "platform/windows/console/console_changes.h"

#include <string>

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

// "ROW:COLUMN+LENGTH" for each run.
std::string runsOf(const ConsoleChanges& changes) {
  std::string text;
  for (const CellRun& run : changedRuns(changes)) {
    text += (text.empty() ? "" : " ") + std::to_string(run.row) + ":" + std::to_string(run.column) +
            "+" + std::to_string(run.length);
  }
  return text;
}

TEST(ConsoleChangesTest, WrittenCellsComeAsOneRunForEachStretchOfARow) {
  ConsoleChanges changes;
  for (uint8_t column = 5; column < 10; ++column) noteCellChanged(&changes, 3, column);
  noteCellChanged(&changes, 3, 12);
  noteCellChanged(&changes, 24, 79);
  noteCellChanged(&changes, 25, 0);  // off the stand-in: nothing
  noteCellChanged(&changes, 0, 80);
  EXPECT_EQ(runsOf(changes), "3:5+5 3:12+1 24:79+1");
  EXPECT_EQ(changes.scrolls, 0u);
}

// A cell written before a scroll shows a row higher; one written on the top row goes
// with it, and the blank row that comes in at the bottom is written whole.
TEST(ConsoleChangesTest, AScrollTakesTheWrittenCellsUpAndWritesTheBottomRow) {
  ConsoleChanges changes;
  noteCellChanged(&changes, 0, 7);
  noteCellChanged(&changes, 20, 1);
  noteScrolledUp(&changes);
  noteScrolledUp(&changes);
  noteCellChanged(&changes, 24, 0);
  EXPECT_EQ(changes.scrolls, 2u);
  EXPECT_EQ(runsOf(changes), "18:1+1 23:0+80 24:0+80");
}

TEST(ConsoleChangesTest, AScreenfulOfScrollsLeavesEveryRowWholeAndCountsThemAll) {
  ConsoleChanges changes;
  for (int scroll = 0; scroll < 400; ++scroll) noteScrolledUp(&changes);
  EXPECT_EQ(changes.scrolls, 400u);
  std::string everyRow;
  for (int row = 0; row < kPcScreenRows; ++row)
    everyRow += (row == 0 ? "" : " ") + std::to_string(row) + ":0+80";
  EXPECT_EQ(runsOf(changes), everyRow);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
