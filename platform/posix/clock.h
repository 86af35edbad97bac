#ifndef KESTREL_PLATFORM_POSIX_CLOCK_H_
#define KESTREL_PLATFORM_POSIX_CLOCK_H_

#include <stdint.h>

namespace kestrel {
namespace platform {

// The PC timer's count for a moment `nanoseconds` after local midnight.
uint32_t ticksForTimeOfDay(uint64_t nanoseconds);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_CLOCK_H_
