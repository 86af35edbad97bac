#include "common/real.h"

#include <float.h>

namespace kestrel {
namespace {

// 2 to the power (significand bits - 1): from there on every real is whole.
constexpr long double powerOfTwo(int exponent) {
  long double power = 1;
  for (int i = 0; i < exponent; ++i) power *= 2;
  return power;
}
constexpr long double kWholeFrom = powerOfTwo(LDBL_MANT_DIG - 1);

}  // namespace

long double roundHalfEven(long double value) {
  if (!(value < kWholeFrom && value > -kWholeFrom)) return value;  // whole, or NaN
  // The FPU's own rounding in the current (even) mode. Adding and taking away 2^63
  // would need all 64 significand bits, and an emulated x87 may carry only 53.
  return __builtin_rintl(value);
}

long double floorOf(long double value) {
  long double whole = roundHalfEven(value);
  return whole > value ? whole - 1 : whole;
}

int32_t roundToInteger(long double value, HeldFailure& held) {
  long double whole = roundHalfEven(value);
  if (!(whole >= -2147483648.0L && whole <= 2147483647.0L)) {
    held.code = FileError::kOverflow;
    return INT32_MIN;
  }
  return static_cast<int32_t>(whole);
}

}  // namespace kestrel
