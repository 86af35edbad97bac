#ifndef KESTREL_BKREPORT_HOURS_AND_MINUTES_H_
#define KESTREL_BKREPORT_HOURS_AND_MINUTES_H_

#include <stdint.h>

namespace kestrel {

struct HoursAndMinutes {
  int32_t hours;
  int32_t minutes;  // 0 to 60: a remainder just short of an hour is not carried
};

// q = seconds / 3600 and x = (q - floor q) x 60 in extended reals; hours = floor q,
// minutes = x to the nearest whole number, halves to even. At half minutes the last
// bit of q decides.
HoursAndMinutes splitIntoHoursAndMinutes(int32_t seconds);

}  // namespace kestrel

#endif  // KESTREL_BKREPORT_HOURS_AND_MINUTES_H_
