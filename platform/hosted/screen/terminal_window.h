#ifndef KESTREL_PLATFORM_HOSTED_SCREEN_TERMINAL_WINDOW_H_
#define KESTREL_PLATFORM_HOSTED_SCREEN_TERMINAL_WINDOW_H_

// On a terminal (or the Linux console) the programs draw on the PC screen the report is
// laid out for: a 25 x 80 stand-in over the terminal's bottom rows and left columns,
// the bottom rows because the shell works there and a scroll comes in there. On a
// shorter terminal the stand-in's top rows are not shown, on a narrower one each row is
// cut at the right edge.

#include <stdint.h>

#include <optional>

#include "platform/hosted/screen/screen_image.h"

namespace kestrel {
namespace platform {

struct TerminalWindow {
  unsigned terminalRows;
  unsigned terminalColumns;
};

// Both counts at least 1.
TerminalWindow windowOnTerminal(unsigned terminalRows, unsigned terminalColumns);

// The terminal's row (from 1) that shows stand-in row `row` (from 0); nothing for a row
// above the terminal's top.
std::optional<unsigned> terminalRowOf(unsigned terminalRows, uint8_t row);

struct TerminalCell {
  unsigned row;     // from 0
  unsigned column;  // from 0
};

// Where a stand-in cell is shown; nothing when it is off the terminal.
std::optional<TerminalCell> shownCellOf(const TerminalWindow& window, uint8_t row, uint8_t column);

// The terminal cell nearest a stand-in cell, for the cursor: one on a row not shown goes
// to the terminal's top row, one right of its edge to its last column.
TerminalCell nearestCellOf(const TerminalWindow& window, uint8_t row, uint8_t column);

struct WindowCell {
  uint8_t row;
  uint8_t column;
};

// The stand-in cell nearest a terminal position (from 0): one above the stand-in goes
// to its top row, one right of it to its last column.
WindowCell windowCellAt(const TerminalWindow& window, unsigned terminalRow,
                        unsigned terminalColumn);

// The stand-in as a terminal shows it: `whole` holds the terminal's bottom rows and left
// columns (a tmux pane is cut at 255 of each); cells it does not cover are blank. The
// cursor is taken along.
ScreenImage windowOf(const TerminalWindow& window, const ScreenImage& whole);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_SCREEN_TERMINAL_WINDOW_H_
