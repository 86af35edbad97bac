#include "platform/hosted/screen/terminal_window.h"

#include <algorithm>

namespace kestrel {
namespace platform {

TerminalWindow windowOnTerminal(unsigned terminalRows, unsigned terminalColumns) {
  return TerminalWindow{terminalRows, terminalColumns};
}

std::optional<unsigned> terminalRowOf(unsigned terminalRows, uint8_t row) {
  const unsigned fromStandInTop = terminalRows + row + 1u;
  // Compared before subtracting, because the unsigned difference would wrap. With 20 terminal
  // rows, row 4 gives 25 and is hidden, while row 5 gives 26 and is shown on terminal row 1.
  if (fromStandInTop <= kPcScreenRows) return std::nullopt;
  return fromStandInTop - kPcScreenRows;
}

std::optional<TerminalCell> shownCellOf(const TerminalWindow& window, uint8_t row, uint8_t column) {
  const std::optional<unsigned> terminalRow = terminalRowOf(window.terminalRows, row);
  if (!terminalRow || column >= window.terminalColumns) return std::nullopt;
  return TerminalCell{*terminalRow - 1, column};
}

TerminalCell nearestCellOf(const TerminalWindow& window, uint8_t row, uint8_t column) {
  const std::optional<unsigned> terminalRow = terminalRowOf(window.terminalRows, row);
  // Needs at least one terminal column, or the subtraction would wrap and the column would go
  // through uncut.
  return TerminalCell{terminalRow ? *terminalRow - 1 : 0,
                      std::min<unsigned>(column, window.terminalColumns - 1)};
}

WindowCell windowCellAt(const TerminalWindow& window, unsigned terminalRow,
                        unsigned terminalColumn) {
  // The stand-in's top row sits this many rows below the terminal's top (above it when
  // the terminal is short).
  const long top = static_cast<long>(window.terminalRows) - kPcScreenRows;
  const long row = std::clamp(static_cast<long>(terminalRow) - top, 0L, kPcScreenRows - 1L);
  const unsigned column = std::min<unsigned>(terminalColumn, kPcScreenColumns - 1u);
  return WindowCell{static_cast<uint8_t>(row), static_cast<uint8_t>(column)};
}

ScreenImage windowOf(const TerminalWindow& window, const ScreenImage& whole) {
  ScreenImage image = blankScreenImage(kPcScreenRows, kPcScreenColumns);
  // The terminal row (from 0) of the first row in `whole`.
  const unsigned wholeTop = window.terminalRows > whole.rows ? window.terminalRows - whole.rows : 0;
  const uint8_t columns = std::min(kPcScreenColumns, whole.columns);
  for (uint8_t row = 0; row < kPcScreenRows; ++row) {
    const std::optional<unsigned> terminalRow = terminalRowOf(window.terminalRows, row);
    // Rows above the terminal's top or above what `whole` covers keep the blanks they started
    // with.
    if (!terminalRow || *terminalRow - 1 < wholeTop) continue;
    const unsigned wholeRow = *terminalRow - 1 - wholeTop;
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
