#ifndef KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_WINDOW_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_WINDOW_H_

// On a terminal the PC screen is a window of at most 25 x 80 cells over its bottom
// rows and left columns: the bottom rows because the shell works there and a scroll
// comes in there.

#include <stdint.h>

#include "platform/posix/screen/screen_image.h"

namespace kestrel {
namespace platform {

struct TerminalWindow {
  unsigned terminalRows;
  unsigned terminalColumns;
  uint8_t rows;
  uint8_t columns;
};

// Both counts at least 1.
TerminalWindow windowOnTerminal(unsigned terminalRows, unsigned terminalColumns);

// The terminal's row (from 1) that shows row `row` (from 0) of the window.
unsigned terminalRowOf(const TerminalWindow& window, uint8_t row);

struct WindowCell {
  uint8_t row;
  uint8_t column;
};

// The window cell nearest a terminal position (from 0): one above the window goes to
// its top row, one right of it to its last column.
WindowCell windowCellAt(const TerminalWindow& window, unsigned terminalRow,
                        unsigned terminalColumn);

// The window's part of what a terminal shows: `whole` holds the terminal's bottom rows
// and left columns (a tmux pane is cut at 255 of each). The cursor is taken along.
ScreenImage windowOf(const TerminalWindow& window, const ScreenImage& whole);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_WINDOW_H_
