/*
 * Turns nanoseconds since midnight into timer ticks.
 */
#include "platform/hosted/time_of_day.h"

#include "common/platform.h"

namespace kestrel {
namespace platform {
namespace {

constexpr uint64_t kNanosecondsPerSecond = 1000000000;

}  // namespace

uint32_t ticksForTimeOfDay(uint64_t nanoseconds) {
  // A day's 8.64e13 nanoseconds times the timer's rate may not fit 64 bits.
  unsigned __int128 scaled = static_cast<unsigned __int128>(nanoseconds) * kTimerInputHertz;
  uint64_t ticks = static_cast<uint64_t>(scaled / (kTimerCountsPerTick * kNanosecondsPerSecond));
  // Holds late values at the day's last tick.
  return ticks < kTicksPerDay ? static_cast<uint32_t>(ticks) : kTicksPerDay - 1;
}

}  // namespace platform
}  // namespace kestrel
