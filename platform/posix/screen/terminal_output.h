#ifndef KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_OUTPUT_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_OUTPUT_H_

#include <memory>

#include "platform/posix/screen/output.h"
#include "platform/posix/screen/terminal_renderer.h"

namespace kestrel {
namespace platform {

// Sounds the beep on the terminal `fd` some other way than its bell; false when it
// could not, and the bell is rung instead.
using ToneSounder = bool (*)(int fd);

// Draws on the terminal `fd` in batches: what the renderer makes is sent when the
// cursor is placed, on a beep and at the end. The beep is the terminal's bell unless
// `tone` sounds it.
std::unique_ptr<DisplayOutput> terminalOutput(int fd, TerminalRenderer renderer,
                                              ToneSounder tone = nullptr);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_OUTPUT_H_
