#ifndef KESTREL_PLATFORM_POSIX_SCREEN_VIRTUAL_CONSOLE_OUTPUT_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_VIRTUAL_CONSOLE_OUTPUT_H_

// A Linux virtual console is drawn as the PC's display memory is: cells are written
// into its screen device, laid out as a screen image, and the cursor into that
// device's header. Whatever the console's size, the programs' 25 x 80 stand-in lies
// over its bottom rows and first 80 columns, as on a terminal.

#include <stdint.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/screen/output.h"
#include "platform/posix/screen/environment.h"
#include "platform/posix/screen/screen_image.h"

namespace kestrel {
namespace platform {

// Where in the screen device a cell (from 0) starts: its character, then its attribute.
off_t virtualConsoleCellOffset(uint8_t columns, uint8_t row, uint8_t column);

// The cursor's column, then its row. Written there it moves the console's cursor.
constexpr off_t kVirtualConsoleCursorOffset = 2;

// The tty of a numbered virtual console, whose tone the beep plays. Nothing for any
// other terminal, and for tty0: the console in front moves no cursor through its
// screen device, so it is drawn as a terminal.
std::optional<std::string> numberedConsoleFor(TerminalDevice terminal);

// Draws on the screen device open on `screenFd` (closed at the end), which showed
// `console` when it was opened; the tone sounds on the tty `consoleTerminal`.
std::unique_ptr<DisplayOutput> virtualConsoleOutputOn(int screenFd, std::string consoleTerminal,
                                                      ScreenImage console);

// The first virtual console among `terminals`; nothing when that is not a numbered
// console or its screen device cannot be read and written.
std::unique_ptr<DisplayOutput> virtualConsoleOutput(const std::vector<TerminalDevice>& terminals);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_VIRTUAL_CONSOLE_OUTPUT_H_
