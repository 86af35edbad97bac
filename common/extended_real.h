#ifndef KESTREL_COMMON_EXTENDED_REAL_H_
#define KESTREL_COMMON_EXTENDED_REAL_H_

// The system's reals: the x87 extended format (sign, 15-bit biased exponent, 64-bit
// significand with its integer bit), worked out in integer code so that every host,
// and a PC without a coprocessor, gets the x87's own results bit for bit. Every
// operation rounds as the x87 does under control word 1332h: to nearest, halves to
// even, at 64 bits, with tiny results denormalized. Invalid operations give the x87's
// indefinite (a negative quiet NaN), division by zero and overflow give infinities:
// the answers of masked exceptions, which is what the code tests for.
//
// Only the encodings the x87 itself produces arise here: the integer bit is set for
// every exponent but 0 and clear for exponent 0.

#include <stdint.h>

#include "common/failure.h"

namespace kestrel {

class Real {
 public:
  constexpr Real() : significand_(0), signAndExponent_(0) {}
  // Every 32-bit integer is exact. Other numbers must say what they mean (fromUnsigned,
  // fromBits): none turns into a real by a silent conversion.
  constexpr Real(int32_t value)  // NOLINT: implicit, as an integer is in arithmetic
      : Real(__builtin_is_constant_evaluated() ? fromMagnitude(value < 0, magnitudeOf(value))
                                               : fromInt32(value)) {}
  template <typename T, typename = decltype(static_cast<int32_t>(T()))>
  Real(T) = delete;

  static constexpr Real fromBits(uint16_t signAndExponent, uint64_t significand) {
    return Real(signAndExponent, significand);
  }
  // Every unsigned 64-bit integer is exact.
  static constexpr Real fromUnsigned(uint64_t value) {
    return __builtin_is_constant_evaluated() ? fromMagnitude(false, value) : fromUint64(value);
  }

  constexpr uint64_t significand() const { return significand_; }
  constexpr uint16_t signAndExponent() const { return signAndExponent_; }
  constexpr bool negative() const { return (signAndExponent_ & 0x8000) != 0; }
  constexpr uint16_t biasedExponent() const { return signAndExponent_ & 0x7FFF; }

 private:
  constexpr Real(uint16_t signAndExponent, uint64_t significand)
      : significand_(significand), signAndExponent_(signAndExponent) {}

  static constexpr uint32_t magnitudeOf(int32_t value) {
    return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  }
  // The same at run time, out of line: a call is smaller than the loop.
  static Real fromInt32(int32_t value);
  static Real fromUint64(uint64_t value);

  static constexpr Real fromMagnitude(bool negative, uint64_t magnitude) {
    if (magnitude == 0) return Real();
    uint16_t exponent = 16383 + 63;
    while ((magnitude >> 63) == 0) {
      magnitude <<= 1;
      --exponent;
    }
    return Real(static_cast<uint16_t>(exponent | (negative ? 0x8000 : 0)), magnitude);
  }

  uint64_t significand_;
  uint16_t signAndExponent_;
};

Real operator+(const Real& a, const Real& b);
Real operator-(const Real& a, const Real& b);
Real operator*(const Real& a, const Real& b);
Real operator/(const Real& a, const Real& b);
inline Real operator-(Real a) {
  return Real::fromBits(static_cast<uint16_t>(a.signAndExponent() ^ 0x8000), a.significand());
}
inline Real& operator+=(Real& a, const Real& b) { return a = a + b; }
inline Real& operator-=(Real& a, const Real& b) { return a = a - b; }
inline Real& operator*=(Real& a, const Real& b) { return a = a * b; }
inline Real& operator/=(Real& a, const Real& b) { return a = a / b; }

// Comparisons as the x87 makes them: +0 equals -0, and a NaN is unordered, so every
// comparison with one is false but !=.
bool operator<(const Real& a, const Real& b);
bool operator==(const Real& a, const Real& b);
inline bool operator>(const Real& a, const Real& b) { return b < a; }
inline bool operator<=(const Real& a, const Real& b) { return a < b || a == b; }
inline bool operator>=(const Real& a, const Real& b) { return b <= a; }
inline bool operator!=(const Real& a, const Real& b) { return !(a == b); }

bool isNaN(Real value);
bool isFinite(Real value);

// The nearest whole number, halves to the even one, the sign kept (frndint).
Real roundToIntegral(Real value);

// `value` rounded as roundToIntegral and stored as a 32-bit integer (fistp): false,
// with -2147483648 (the integer indefinite), when it is outside the range or a NaN.
bool storeInt32(Real value, int32_t& stored);

// ---- The rules by which the programs' reals become whole numbers ----------------

// The largest whole number not above `value`.
Real floorOf(Real value);

// `value` stored as a 32-bit integer, rounded as roundToIntegral. A value outside the
// range (or not a number) holds kOverflow and stores -2147483648, the x87's integer
// indefinite.
int32_t roundToInteger(Real value, HeldFailure& held);

// A whole number that is known to lie in the 32-bit range (a digit), as an integer.
int32_t wholeInRange(Real whole);

}  // namespace kestrel

#endif  // KESTREL_COMMON_EXTENDED_REAL_H_
