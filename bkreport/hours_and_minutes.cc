/*
 * Turns signed seconds into hours and minutes; flooring keeps the minutes from going negative:
 * -113500 gives -32 and 28.
 */
#include "bkreport/hours_and_minutes.h"

#include "common/real.h"

namespace kestrel {

HoursAndMinutes splitIntoHoursAndMinutes(int32_t seconds) {
  Real q = Real(seconds) / 3600;
  Real hours = floorOf(q);
  Real x = (q - hours) * 60;
  return HoursAndMinutes{wholeInRange(hours), wholeInRange(roundHalfEven(x))};
}

}  // namespace kestrel
