#ifndef KESTREL_BKREPORT_ELAPSED_TIME_H_
#define KESTREL_BKREPORT_ELAPSED_TIME_H_

// How long the backup run took: the whole hours and minutes since the start stamp,
// with their labels.

#include <stdint.h>

#include "common/extended_real.h"
#include "common/failure.h"
#include "common/text.h"
#include "common/text_file.h"
#include "common/work_files.h"

namespace kestrel {

struct HoursAndMinutes {
  int32_t hours;
  int32_t minutes;  // 0 to 60: a remainder just short of an hour is not carried
};

// q = seconds / 3600 and x = (q - floor q) x 60 in extended reals; hours = floor q,
// minutes = x to the nearest whole number, halves to even. At half minutes the last
// bit of q decides.
HoursAndMinutes splitIntoHoursAndMinutes(int32_t seconds);

struct ElapsedTime {
  int32_t seconds;
  HoursAndMinutes span;
  TextView hoursLabel;
  TextView minutesLabel;
};

// The time from `stamp` to the clock reading `nowSeconds`, across midnight when the
// stamp lies ahead of the clock. A difference beyond 32 bits holds kOverflow in `held`.
ElapsedTime elapsedTimeSince(Real stamp, int32_t nowSeconds, HeldFailure& held);

// The stamp's first item read from BATSTART, then the clock: the time since the stamp.
// Fails as opening or reading the stamp fails, with kFileNotFound when there is none or
// it is not believed (`stamp` then says why).
Result<ElapsedTime> computeElapsedTime(FileService& files, HeldFailure& held,
                                       WorkFileStanding& stamp);

}  // namespace kestrel

#endif  // KESTREL_BKREPORT_ELAPSED_TIME_H_
