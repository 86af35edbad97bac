#ifndef KESTREL_PLATFORM_POSIX_SCREEN_VIRTUAL_CONSOLE_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_VIRTUAL_CONSOLE_H_

#include <optional>
#include <string>
#include <vector>

#include "platform/posix/screen/environment.h"
#include "platform/posix/screen/screen_image.h"

namespace kestrel {
namespace platform {

// The screen device of a Linux virtual console: /dev/vcsaN for /dev/ttyN, and
// /dev/vcsa for /dev/tty0, the console in front. Nothing for any other terminal.
std::optional<std::string> screenDeviceFor(TerminalDevice terminal);

// The cells and cursor of the first virtual console among `terminals`; nothing when
// there is none or its screen device cannot be read (it takes the tty group or root).
std::optional<ScreenImage> readVirtualConsole(const std::vector<TerminalDevice>& terminals);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_VIRTUAL_CONSOLE_H_
