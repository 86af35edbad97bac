#ifndef KESTREL_COMMON_CLOCK_H_
#define KESTREL_COMMON_CLOCK_H_

#include <stdint.h>

#include "common/extended_real.h"

namespace kestrel {

// Seconds since midnight, with fraction, for a count of PC timer ticks.
Real secondsForTicks(uint32_t ticks);

// The time of day from the timer tick count, with fraction.
Real secondsSinceMidnight();

}  // namespace kestrel

#endif  // KESTREL_COMMON_CLOCK_H_
