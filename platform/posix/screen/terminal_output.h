#ifndef KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_OUTPUT_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_OUTPUT_H_

#include <memory>

#include "platform/posix/screen/output.h"
#include "platform/posix/screen/terminal_renderer.h"

namespace kestrel {
namespace platform {

// Draws on the terminal `fd` in batches: what the renderer makes is sent when the
// cursor is placed, on a bell and at the end.
std::unique_ptr<DisplayOutput> terminalOutput(int fd, TerminalRenderer renderer);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_OUTPUT_H_
