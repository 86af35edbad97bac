#ifndef KESTREL_BKREPORT_HOURS_AND_MINUTES_H_
#define KESTREL_BKREPORT_HOURS_AND_MINUTES_H_

#include <stdint.h>

namespace kestrel {

struct HoursAndMinutes {
  int32_t hours;
  int32_t minutes;  // 0 to 60: a remainder just short of an hour is not carried
};

// q = seconds / 3600, q - floor q and x = (q - floor q) x 60, each rounded to the 64-bit significand
// of an x87 extended real; hours = floor q, minutes = x to the nearest whole number,
// halves to even. At half minutes the last bit of q decides, so this is worked out in
// integers: an FPU that carries fewer bits (an emulated one) gives the same minutes.
HoursAndMinutes splitIntoHoursAndMinutes(int32_t seconds);

}  // namespace kestrel

#endif  // KESTREL_BKREPORT_HOURS_AND_MINUTES_H_
