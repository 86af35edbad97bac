#include "platform/windows/console/console_window.h"

#include <algorithm>

namespace kestrel {
namespace platform {

ConsoleWindow consoleWindowOf(const ConsoleBufferInfo& info) {
  // The edges are inclusive, hence the + 1: top 4000 and bottom 4024 give 25 rows. The floor of 1
  // keeps rows - 1 from falling below 0, which std::clamp's bounds below depend on.
  const int rows = std::max(1, info.windowBottom - info.windowTop + 1);
  const int columns = std::max(1, info.windowRight - info.windowLeft + 1);
  const int cursorRow = std::clamp(info.cursorRow - info.windowTop, 0, rows - 1);
  const int cursorColumn = std::clamp(info.cursorColumn - info.windowLeft, 0, columns - 1);
  return ConsoleWindow{info.windowTop,
                       info.windowLeft,
                       static_cast<unsigned>(rows),
                       static_cast<unsigned>(columns),
                       static_cast<unsigned>(cursorRow),
                       static_cast<unsigned>(cursorColumn)};
}

TerminalWindow standInWindowOf(const ConsoleWindow& window) {
  return windowOnTerminal(window.rows, window.columns);
}

std::optional<BufferCell> bufferCellOf(const ConsoleWindow& window, uint8_t row, uint8_t column) {
  const std::optional<TerminalCell> shown = shownCellOf(standInWindowOf(window), row, column);
  if (!shown) return std::nullopt;
  return BufferCell{window.top + static_cast<int>(shown->row),
                    window.left + static_cast<int>(shown->column)};
}

BufferCell nearestBufferCellOf(const ConsoleWindow& window, uint8_t row, uint8_t column) {
  const TerminalCell nearest = nearestCellOf(standInWindowOf(window), row, column);
  return BufferCell{window.top + static_cast<int>(nearest.row),
                    window.left + static_cast<int>(nearest.column)};
}

WindowCell standInCursorOf(const ConsoleWindow& window) {
  return windowCellAt(standInWindowOf(window), window.cursorRow, window.cursorColumn);
}

}  // namespace platform
}  // namespace kestrel
