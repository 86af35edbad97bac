#ifndef KESTREL_PLATFORM_WINDOWS_CLOCK_H_
#define KESTREL_PLATFORM_WINDOWS_CLOCK_H_

#include <stdint.h>

namespace kestrel {
namespace platform {

// The BIOS count for a local time of day, as GetLocalTime gives it.
uint32_t ticksForLocalTime(unsigned hour, unsigned minute, unsigned second, unsigned milliseconds);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_CLOCK_H_
