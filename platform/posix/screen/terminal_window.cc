/*
 * Lays the window over a terminal's bottom-left corner and converts between the two grids.
 * windowOnTerminal fixes its size, and the other functions find its top as terminalRows less rows.
 * windowOf goes both ways: terminalRowOf finds the source of each window row, and windowCellAt
 * brings the cursor in.
 */
#include "platform/posix/screen/terminal_window.h"

#include <algorithm>

namespace kestrel {
namespace platform {
namespace {

// The terminal row (from 0) of the first row in `whole`.
unsigned firstTerminalRowOf(const TerminalWindow& window, const ScreenImage& whole) {
  return window.terminalRows > whole.rows ? window.terminalRows - whole.rows : 0;
}

}  // namespace

TerminalWindow windowOnTerminal(unsigned terminalRows, unsigned terminalColumns) {
  return TerminalWindow{terminalRows, terminalColumns,
                        static_cast<uint8_t>(std::min<unsigned>(kPcScreenRows, terminalRows)),
                        static_cast<uint8_t>(std::min<unsigned>(kPcScreenColumns, terminalColumns))};
}

unsigned terminalRowOf(const TerminalWindow& window, uint8_t row) {
  return window.terminalRows - window.rows + row + 1;
}

WindowCell windowCellAt(const TerminalWindow& window, unsigned terminalRow,
                        unsigned terminalColumn) {
  // On 50 rows the top is 25, so terminal row 30 is window row 5. A row above the top is caught
  // before the subtraction, which is unsigned and would wrap; a window without rows or columns
  // would wrap the limits too.
  const unsigned top = window.terminalRows - window.rows;
  const unsigned row = terminalRow < top ? 0 : std::min(terminalRow - top, window.rows - 1u);
  const unsigned column = std::min(terminalColumn, window.columns - 1u);
  return WindowCell{static_cast<uint8_t>(row), static_cast<uint8_t>(column)};
}

ScreenImage windowOf(const TerminalWindow& window, const ScreenImage& whole) {
  ScreenImage image = blankScreenImage(window.rows, window.columns);
  const unsigned wholeTop = firstTerminalRowOf(window, whole);
  for (uint8_t row = 0; row < window.rows; ++row) {
    const unsigned terminalRow = terminalRowOf(window, row) - 1;
    // Rows above the first one `whole` holds stay as blankScreenImage made them.
    if (terminalRow < wholeTop) continue;
    const unsigned wholeRow = terminalRow - wholeTop;
    const uint8_t columns = std::min(window.columns, whole.columns);
    for (uint8_t column = 0; column < columns; ++column) {
      image.at(row, column) = whole.at(static_cast<uint8_t>(wholeRow), column);
    }
  }
  const WindowCell cursor = windowCellAt(window, wholeTop + whole.cursorRow, whole.cursorColumn);
  image.cursorRow = cursor.row;
  image.cursorColumn = cursor.column;
  return image;
}

}  // namespace platform
}  // namespace kestrel
