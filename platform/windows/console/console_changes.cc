#include "platform/windows/console/console_changes.h"

namespace kestrel {
namespace platform {
namespace {

size_t indexOf(uint8_t row, uint8_t column) { return size_t{row} * kPcScreenColumns + column; }

}  // namespace

void noteCellChanged(ConsoleChanges* changes, uint8_t row, uint8_t column) {
  // Both bounds are needed: row 0, column 80 would otherwise give index 80, which is row 1, column
  // 0.
  if (row < kPcScreenRows && column < kPcScreenColumns) changes->cells.set(indexOf(row, column));
}

void noteScrolledUp(ConsoleChanges* changes) {
  ++changes->scrolls;
  // The bitset's low bits are the top rows: moving the rows up shifts towards them.
  changes->cells >>= kPcScreenColumns;
  // The shift brought in zeros here, yet the blank row must still be drawn.
  for (uint8_t column = 0; column < kPcScreenColumns; ++column) {
    changes->cells.set(indexOf(kPcScreenRows - 1, column));
  }
}

std::vector<CellRun> changedRuns(const ConsoleChanges& changes) {
  std::vector<CellRun> runs;
  for (uint8_t row = 0; row < kPcScreenRows; ++row) {
    uint8_t column = 0;
    while (column < kPcScreenColumns) {
      if (!changes.cells.test(indexOf(row, column))) {
        ++column;
        continue;
      }
      const uint8_t first = column;
      while (column < kPcScreenColumns && changes.cells.test(indexOf(row, column))) ++column;
      // With columns 5 to 9 set, `first` is 5 and the scan stops at 10, giving length 5.
      runs.push_back(CellRun{row, first, static_cast<uint8_t>(column - first)});
    }
  }
  return runs;
}

}  // namespace platform
}  // namespace kestrel
