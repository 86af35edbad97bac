// splitIntoHoursAndMinutes, in the software reals, against this machine's x87
// extended reals for arbitrary 32-bit seconds.

#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "bkreport/elapsed_time.h"
#include "fuzz/fuzz_input.h"

namespace kestrel {
namespace fuzz {

int fuzzOneInput(const uint8_t* data, size_t size) {
  static_assert(sizeof(long double) > sizeof(double), "needs the x87 extended format");
  for (size_t at = 0; at + 4 <= size; at += 4) {
    int32_t seconds;
    memcpy(&seconds, data + at, sizeof seconds);
    long double q = seconds / 3600.0L;
    long double hours = floorl(q);
    long double x = (q - hours) * 60;
    HoursAndMinutes split = splitIntoHoursAndMinutes(seconds);
    check(split.hours == static_cast<int32_t>(hours), "hours as the x87 has them");
    check(split.minutes == static_cast<int32_t>(nearbyintl(x)), "minutes as the x87 has them");
    check(split.minutes >= 0 && split.minutes <= 60, "minutes lie in 0..60");
  }
  return 0;
}

}  // namespace fuzz
}  // namespace kestrel
