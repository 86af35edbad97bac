#ifndef KESTREL_COMMON_CLOCK_H_
#define KESTREL_COMMON_CLOCK_H_

#include <stdint.h>

namespace kestrel {

// Seconds since midnight, with fraction, for a count of PC timer ticks.
long double secondsForTicks(uint32_t ticks);

// The time of day from the timer tick count, with fraction.
long double secondsSinceMidnight();

}  // namespace kestrel

#endif  // KESTREL_COMMON_CLOCK_H_
