#ifndef KESTREL_COMMON_REAL_H_
#define KESTREL_COMMON_REAL_H_

// The rules by which reals (extended_real.h) become whole numbers.

#include <stdint.h>

#include "common/extended_real.h"
#include "common/failure.h"

namespace kestrel {

// The nearest whole number, halves to the even one.
Real roundHalfEven(Real value);

// The largest whole number not above `value`.
Real floorOf(Real value);

// `value` stored as a 32-bit integer, rounded as roundHalfEven. A value outside the
// range (or not a number) holds kOverflow and stores -2147483648, the x87's integer
// indefinite.
int32_t roundToInteger(Real value, HeldFailure& held);

// A whole number that is known to lie in the 32-bit range (a digit), as an integer.
int32_t wholeInRange(Real whole);

}  // namespace kestrel

#endif  // KESTREL_COMMON_REAL_H_
