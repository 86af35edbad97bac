#ifndef KESTREL_COMMON_REAL_H_
#define KESTREL_COMMON_REAL_H_

// Reals are long double: the x87 extended format, 64-bit significand, rounded to
// nearest with halves to even.

#include <stdint.h>

#include "common/failure.h"

namespace kestrel {

// The nearest whole number, halves to the even one.
long double roundHalfEven(long double value);

// The largest whole number not above `value`.
long double floorOf(long double value);

// `value` stored as a 32-bit integer, rounded as roundHalfEven. A value outside the
// range (or not a number) holds kOverflow and stores -2147483648, the x87's integer
// indefinite.
int32_t roundToInteger(long double value, HeldFailure& held);

}  // namespace kestrel

#endif  // KESTREL_COMMON_REAL_H_
