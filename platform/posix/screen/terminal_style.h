#ifndef KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_STYLE_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_STYLE_H_

#include <stdint.h>

#include <string>

namespace kestrel {
namespace platform {

// The SGR sequence that shows a PC cell attribute on an ANSI terminal. It starts from
// a reset, so it does not depend on the pen before it. A black background is the
// terminal's own background, and light grey on black the terminal's own pen.
std::string graphicRenditionFor(uint8_t attribute);

// Back to the terminal's own colours.
constexpr const char* kResetRendition = "\x1b[0m";

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_STYLE_H_
