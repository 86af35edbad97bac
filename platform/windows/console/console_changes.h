#ifndef KESTREL_PLATFORM_WINDOWS_CONSOLE_CONSOLE_CHANGES_H_
#define KESTREL_PLATFORM_WINDOWS_CONSOLE_CONSOLE_CHANGES_H_

// What the program changed on the stand-in since the console last showed it. Every call
// to the console is a round trip to it (under Wine, to its server, which redraws the
// terminal each time): the report's changes go to it at once, a row of cells a call and
// one scroll for all the rows it moved, not a call for each cell and for each scroll.

#include <stdint.h>

#include <bitset>
#include <vector>

#include "platform/hosted/screen/screen_image.h"

namespace kestrel {
namespace platform {

struct ConsoleChanges {
  unsigned scrolls = 0;  // rows the console's buffer is still to move up
  std::bitset<kPcScreenRows * kPcScreenColumns> cells;  // stand-in cells written since
  bool cursorMoved = false;
};

// A cell of the stand-in (0-based, inside it) written.
void noteCellChanged(ConsoleChanges* changes, uint8_t row, uint8_t column);

// The stand-in moved up a row: the cells written move with it, and its bottom row,
// blanked, is written whole.
void noteScrolledUp(ConsoleChanges* changes);

// A stretch of written cells on one row of the stand-in.
struct CellRun {
  uint8_t row;
  uint8_t column;
  uint8_t length;  // at least 1
};

// The written cells as runs, row by row from the top, left to right.
std::vector<CellRun> changedRuns(const ConsoleChanges& changes);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_CONSOLE_CONSOLE_CHANGES_H_
