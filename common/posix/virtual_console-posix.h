#ifndef KESTREL_COMMON_POSIX_VIRTUAL_CONSOLE_POSIX_H_
#define KESTREL_COMMON_POSIX_VIRTUAL_CONSOLE_POSIX_H_

#include <optional>
#include <string>
#include <vector>

#include "common/posix/environment-posix.h"
#include "common/posix/screen_image.h"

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

#endif  // KESTREL_COMMON_POSIX_VIRTUAL_CONSOLE_POSIX_H_
