#ifndef KESTREL_PLATFORM_HOSTED_RUN_TIME_OF_DAY_H_
#define KESTREL_PLATFORM_HOSTED_RUN_TIME_OF_DAY_H_

// The PC timer's count of the day, for the hosts that have a clock instead.

#include <stdint.h>

namespace kestrel {
namespace platform {

// The count for a moment `nanoseconds` after local midnight. A leap second or a long
// day of a change of clocks never reaches the count at which the BIOS starts again.
uint32_t ticksForTimeOfDay(uint64_t nanoseconds);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_RUN_TIME_OF_DAY_H_
