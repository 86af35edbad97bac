#ifndef KESTREL_PLATFORM_HOSTED_RUN_TIME_OF_DAY_H_
#define KESTREL_PLATFORM_HOSTED_RUN_TIME_OF_DAY_H_

// The PC timer's count of the day, for the hosts that have a clock instead; and how far
// a file system's own times may lag behind it.

#include <stdint.h>

namespace kestrel {
namespace platform {

// The count for a moment `nanoseconds` after local midnight. A leap second or a long
// day of a change of clocks never reaches the count at which the BIOS starts again.
uint32_t ticksForTimeOfDay(uint64_t nanoseconds);

// File systems keep coarse times, FAT only to two seconds: a file written, or a folder
// changed, at a moment may carry a time up to this much before it.
constexpr int64_t kCoarseFileTimeNanoseconds = 2000000000;

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_RUN_TIME_OF_DAY_H_
