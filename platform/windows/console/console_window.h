#ifndef KESTREL_PLATFORM_WINDOWS_CONSOLE_CONSOLE_WINDOW_H_
#define KESTREL_PLATFORM_WINDOWS_CONSOLE_CONSOLE_WINDOW_H_

// The console's window (srWindow) is the screen: rows and columns count from its top
// left, never from the buffer's, which may hold thousands of rows above it. A window
// other than 25 x 80 shows the stand-in PC screen as a terminal does
// (platform/hosted/terminal_window.h).

#include <stdint.h>

#include <optional>

#include "platform/hosted/screen/terminal_window.h"

namespace kestrel {
namespace platform {

// What GetConsoleScreenBufferInfo says, in the buffer's coordinates (from 0).
struct ConsoleBufferInfo {
  int bufferColumns;
  int windowLeft, windowTop, windowRight, windowBottom;  // inclusive
  int cursorColumn, cursorRow;
  uint16_t attributes;  // what the console writes with
};

struct ConsoleWindow {
  int top;  // the window's place in the buffer
  int left;
  unsigned rows;     // at least 1
  unsigned columns;  // at least 1
  // The cursor inside the window; one outside it (the window scrolled away) is taken to
  // the nearest cell of it.
  unsigned cursorRow;
  unsigned cursorColumn;
};

ConsoleWindow consoleWindowOf(const ConsoleBufferInfo& info);

TerminalWindow standInWindowOf(const ConsoleWindow& window);

struct BufferCell {
  int row;
  int column;
};

// The buffer cell that shows stand-in cell (row, column); nothing when the window does
// not show it.
std::optional<BufferCell> bufferCellOf(const ConsoleWindow& window, uint8_t row, uint8_t column);

// The buffer cell nearest a stand-in cell, for the cursor.
BufferCell nearestBufferCellOf(const ConsoleWindow& window, uint8_t row, uint8_t column);

// The stand-in cell under the console's cursor.
WindowCell standInCursorOf(const ConsoleWindow& window);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_CONSOLE_CONSOLE_WINDOW_H_
