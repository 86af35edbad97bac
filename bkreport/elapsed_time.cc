#include "bkreport/elapsed_time.h"

namespace kestrel {
namespace {

constexpr int32_t kSecondsPerDay = 86400;

// 32-bit addition as the machine does it: wrapping, never trapping.
int32_t addWrapping(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

ElapsedTime elapsedTimeSince(Real stamp, int32_t nowSeconds, HeldFailure& held) {
  // At most one day is added: a run of a day or more is measured modulo a day.
  if (stamp > nowSeconds) nowSeconds = addWrapping(nowSeconds, kSecondsPerDay);
  int32_t elapsedSeconds = roundToInteger(nowSeconds - stamp, held);

  ElapsedTime elapsed;
  elapsed.seconds = elapsedSeconds;
  elapsed.span = splitIntoHoursAndMinutes(elapsedSeconds);
  int32_t hours = elapsed.span.hours;
  elapsed.hoursLabel = hours > 1 || hours == 0 ? TextView("Hours") : TextView("Hour");
  elapsed.minutesLabel = elapsed.span.minutes == 1 ? TextView("Minute") : TextView("Minutes");
  return elapsed;
}

}  // namespace kestrel
