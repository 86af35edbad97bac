#ifndef KESTREL_PLATFORM_HOSTED_RUN_TIME_OF_DAY_H_
#define KESTREL_PLATFORM_HOSTED_RUN_TIME_OF_DAY_H_

// The PC timer's count of the day, for the hosts that have a clock instead; and how far
// a file system's own times may lag behind it.

#include <stdint.h>

#include "common/platform.h"

namespace kestrel {
namespace platform {

// The count for a moment `nanoseconds` after local midnight. A leap second or a long
// day of a change of clocks never reaches the count at which the BIOS starts again. The
// timer's counts are taken whole seconds and the rest apart, so that no product passes
// 64 bits; flooring the rest's counts first leaves the whole ticks as they are.
inline uint32_t ticksForTimeOfDay(uint64_t nanoseconds) {
  constexpr uint64_t kNanosecondsPerSecond = 1000000000;
  const uint64_t seconds = nanoseconds / kNanosecondsPerSecond;
  const uint64_t rest = nanoseconds % kNanosecondsPerSecond;
  const uint64_t counts =
      seconds * kTimerInputHertz + rest * kTimerInputHertz / kNanosecondsPerSecond;
  const uint64_t ticks = counts / kTimerCountsPerTick;
  return ticks < kTicksPerDay ? static_cast<uint32_t>(ticks) : kTicksPerDay - 1;
}

// File systems keep coarse times, FAT only to two seconds: a file written, or a folder
// changed, at a moment may carry a time up to this much before it.
constexpr int64_t kCoarseFileTimeNanoseconds = 2000000000;

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_RUN_TIME_OF_DAY_H_
