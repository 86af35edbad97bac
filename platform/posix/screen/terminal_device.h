#ifndef KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_DEVICE_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_DEVICE_H_

#include <optional>
#include <string_view>

#include "platform/posix/screen/environment.h"

namespace kestrel {
namespace platform {

// Whether a terminal of this TERM takes escape sequences: not when it is unset, empty
// or "dumb".
bool takesEscapeSequences(const EnvironmentVariables& variables);

// The terminal to draw on: standard output, when it is a terminal that takes escape
// sequences. -1 otherwise, even when there is a controlling terminal: output sent
// elsewhere (a file, a pipe, the journal) asks for plain text, as it does of ls.
int drawingTerminal(const EnvironmentVariables& variables);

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
