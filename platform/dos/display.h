#ifndef KESTREL_PLATFORM_DOS_DISPLAY_H_
#define KESTREL_PLATFORM_DOS_DISPLAY_H_

// What the DOS test tools need of the display beyond the platform interface.

#include <stdint.h>

namespace kestrel {
namespace platform {

// A cell of the active page as display memory holds it: the character in the low
// byte, the attribute in the high one (0-based, inside the display).
uint16_t displayCellAt(uint8_t row, uint8_t column);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_DISPLAY_H_
