#ifndef KESTREL_BKREPORT_ELAPSED_TIME_H_
#define KESTREL_BKREPORT_ELAPSED_TIME_H_

// How long the backup run took: the start stamp's item read from "batstart", its
// value, and the whole hours and minutes since it.

#include <stdint.h>

#include "common/real.h"
#include "common/result.h"
#include "common/text.h"
#include "common/text_file.h"

namespace kestrel {

// The next item of an input file: a quoted text, or the bytes up to a comma or line
// end; the separator behind it is consumed. Fails with 52 or 54 for a file not open
// for input, with 62 when nothing but spaces stands before the end of the data or a 1Ah.
Result<Text> readItem(FileService& files, int16_t number);

// The numeric value of a text, 0 when it starts with no number. Never fails.
long double toNumber(TextView text);

struct ElapsedTime {
  int32_t hours;
  int32_t minutes;  // 0 to 60: minutes are not carried into the hours
  TextView hoursLabel;
  TextView minutesLabel;
};

// The time from `stamp` to the clock reading `nowSeconds`, across midnight when the
// stamp lies ahead of the clock. A difference beyond 32 bits holds code 6 in `held`.
ElapsedTime elapsedTimeSince(long double stamp, int32_t nowSeconds, HeldFailure& held);

}  // namespace kestrel

#endif  // KESTREL_BKREPORT_ELAPSED_TIME_H_
