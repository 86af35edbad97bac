#include "platform/posix/clock.h"

#include <time.h>

#include "common/platform.h"

namespace kestrel {
namespace platform {
namespace {

constexpr uint64_t kNanosecondsPerSecond = 1000000000;

}  // namespace

uint32_t ticksForTimeOfDay(uint64_t nanoseconds) {
  unsigned __int128 scaled = static_cast<unsigned __int128>(nanoseconds) * kTimerInputHertz;
  uint64_t ticks = static_cast<uint64_t>(scaled / (kTimerCountsPerTick * kNanosecondsPerSecond));
  // A leap second or a long DST day must not reach the count the BIOS never shows.
  return ticks < kTicksPerDay ? static_cast<uint32_t>(ticks) : kTicksPerDay - 1;
}

uint32_t timerTicksSinceMidnight() {
  tzset();
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  uint64_t seconds = static_cast<uint64_t>(local.tm_hour) * 3600 +
                     static_cast<uint64_t>(local.tm_min) * 60 + static_cast<uint64_t>(local.tm_sec);
  return ticksForTimeOfDay(seconds * kNanosecondsPerSecond + static_cast<uint64_t>(now.tv_nsec));
}

}  // namespace platform
}  // namespace kestrel
