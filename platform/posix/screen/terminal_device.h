#ifndef KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_DEVICE_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_DEVICE_H_

#include <optional>
#include <string_view>

namespace kestrel {
namespace platform {

// The terminal to draw on: standard output when it is one, else the controlling
// terminal. -1 when there is neither. `opened` says whether the descriptor is ours.
int openDrawingTerminal(bool* opened);

struct TerminalSize {
  unsigned rows;
  unsigned columns;
};

// Nothing when the terminal does not know (a size of 0).
std::optional<TerminalSize> terminalSizeOf(int fd);

// Writes every byte, through interrupted and partial writes; false when the terminal
// stops taking them.
bool writeAllTo(int fd, std::string_view bytes);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_DEVICE_H_
