#ifndef KESTREL_COMMON_POSIX_CLOCK_POSIX_H_
#define KESTREL_COMMON_POSIX_CLOCK_POSIX_H_

#include <stdint.h>

namespace kestrel {
namespace platform {

// The PC timer's count for a moment `nanoseconds` after local midnight.
uint32_t ticksForTimeOfDay(uint64_t nanoseconds);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_COMMON_POSIX_CLOCK_POSIX_H_
