#ifndef KESTREL_BKREPORT_ELAPSED_TIME_H_
#define KESTREL_BKREPORT_ELAPSED_TIME_H_

// How long the backup run took: the whole hours and minutes since the start stamp,
// with their labels.

#include <stdint.h>

#include "bkreport/hours_and_minutes.h"
#include "common/real.h"
#include "common/text.h"

namespace kestrel {

struct ElapsedTime {
  int32_t seconds;
  HoursAndMinutes span;
  TextView hoursLabel;
  TextView minutesLabel;
};

// The time from `stamp` to the clock reading `nowSeconds`, across midnight when the
// stamp lies ahead of the clock. A difference beyond 32 bits holds kOverflow in `held`.
ElapsedTime elapsedTimeSince(Real stamp, int32_t nowSeconds, HeldFailure& held);

}  // namespace kestrel

#endif  // KESTREL_BKREPORT_ELAPSED_TIME_H_
