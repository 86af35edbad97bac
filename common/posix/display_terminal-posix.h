#ifndef KESTREL_COMMON_POSIX_DISPLAY_TERMINAL_POSIX_H_
#define KESTREL_COMMON_POSIX_DISPLAY_TERMINAL_POSIX_H_

#include <memory>

#include "common/posix/display_output-posix.h"
#include "common/posix/terminal_renderer-posix.h"

namespace kestrel {
namespace platform {

// Draws on the terminal `fd` (closed at the end when `owned`) in batches: what the
// renderer makes is sent when the cursor is placed, on a bell and at the end.
std::unique_ptr<DisplayOutput> terminalOutput(int fd, bool owned, TerminalRenderer renderer);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_COMMON_POSIX_DISPLAY_TERMINAL_POSIX_H_
