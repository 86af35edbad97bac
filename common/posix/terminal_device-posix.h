#ifndef KESTREL_COMMON_POSIX_TERMINAL_DEVICE_POSIX_H_
#define KESTREL_COMMON_POSIX_TERMINAL_DEVICE_POSIX_H_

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

#endif  // KESTREL_COMMON_POSIX_TERMINAL_DEVICE_POSIX_H_
