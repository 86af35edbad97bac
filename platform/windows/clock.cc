/*
 * Reads the local wall clock and converts it to nanoseconds since midnight, from which
 * ticksForTimeOfDay makes the timer count.
 */
#include <windows.h>

#include "common/platform.h"
#include "platform/hosted/run/time_of_day.h"

namespace kestrel {
namespace platform {

uint32_t timerTicksSinceMidnight() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Widened to 64 bits because 23:59:59 is 86399 seconds, far beyond 32 bits once in nanoseconds.
  const uint64_t seconds = uint64_t{now.wHour} * 3600 + uint64_t{now.wMinute} * 60 + now.wSecond;
  return ticksForTimeOfDay(seconds * 1000000000 + uint64_t{now.wMilliseconds} * 1000000);
}

}  // namespace platform
}  // namespace kestrel
