#include "platform/hosted/run/time_of_day.h"

#include "common/platform.h"

namespace kestrel {
namespace platform {
namespace {

constexpr uint64_t kNanosecondsPerSecond = 1000000000;

}  // namespace

// The timer's counts, taken whole seconds and the rest apart, so that no product passes
// 64 bits; flooring the rest's counts first leaves the whole ticks as they are.
uint32_t ticksForTimeOfDay(uint64_t nanoseconds) {
  const uint64_t seconds = nanoseconds / kNanosecondsPerSecond;
  const uint64_t rest = nanoseconds % kNanosecondsPerSecond;
  const uint64_t counts =
      seconds * kTimerInputHertz + rest * kTimerInputHertz / kNanosecondsPerSecond;
  const uint64_t ticks = counts / kTimerCountsPerTick;
  return ticks < kTicksPerDay ? static_cast<uint32_t>(ticks) : kTicksPerDay - 1;
}

}  // namespace platform
}  // namespace kestrel
