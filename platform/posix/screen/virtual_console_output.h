#ifndef KESTREL_PLATFORM_POSIX_SCREEN_VIRTUAL_CONSOLE_OUTPUT_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_VIRTUAL_CONSOLE_OUTPUT_H_

// A Linux virtual console is drawn as a terminal is, through its tty, and only read
// back through its screen devices. Sent as characters, each is shown by the console
// itself in whatever font is loaded: looked up in the font's Unicode map, the
// console's replacement glyph where the font has none, and on a 512-glyph font in the
// colours the font leaves. Its Unicode screen, which screen readers read, stays true.

#include <memory>

#include "platform/posix/screen/output.h"
#include "platform/posix/screen/terminal_renderer.h"

namespace kestrel {
namespace platform {

// The console's own tone on the terminal `fd`: false where it is no virtual console
// or the tone is not this process's to sound.
bool soundConsoleTone(int fd);

// Draws on the console's tty `fd`, beeping with its tone.
std::unique_ptr<DisplayOutput> virtualConsoleOutput(int fd, TerminalRenderer renderer);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_VIRTUAL_CONSOLE_OUTPUT_H_
