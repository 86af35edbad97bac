/*
 * Rounds reals through roundToIntegral and stores them through storeInt32, whose false result
 * becomes a held overflow.
 */
#include "common/real.h"

namespace kestrel {

Real roundHalfEven(Real value) { return roundToIntegral(value); }

Real floorOf(Real value) {
  Real whole = roundHalfEven(value);
  // 2.999 rounds to 3, which is too high, so 1 comes off.
  return whole > value ? whole - 1 : whole;
}

int32_t roundToInteger(Real value, HeldFailure& held) {
  int32_t stored;
  if (!storeInt32(value, stored)) held.code = FileError::kOverflow;
  return stored;
}

int32_t wholeInRange(Real whole) {
  int32_t stored;
  storeInt32(whole, stored);
  return stored;
}

}  // namespace kestrel
