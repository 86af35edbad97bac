/*
 * Reads the wall clock and passes the local time of day to ticksForTimeOfDay.
 */
#include <time.h>

#include "common/platform.h"
#include "platform/hosted/run/time_of_day.h"

namespace kestrel {
namespace platform {

uint32_t timerTicksSinceMidnight() {
  // localtime_r need not load the time zone itself.
  tzset();
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  const uint64_t seconds = static_cast<uint64_t>(local.tm_hour) * 3600 +
                           static_cast<uint64_t>(local.tm_min) * 60 +
                           static_cast<uint64_t>(local.tm_sec);
  // 01:00:00.5 gives 3,600,500,000,000 nanoseconds.
  return ticksForTimeOfDay(seconds * 1000000000 + static_cast<uint64_t>(now.tv_nsec));
}

}  // namespace platform
}  // namespace kestrel
