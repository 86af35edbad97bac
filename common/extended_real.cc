#include "common/extended_real.h"

// In this file:
//   The format: its fields, its special values, and how a NaN passes through.
//   Wide significands: 128-bit shifts, and the one rounding of every operation.
//   Significand arithmetic: sums, products and quotients, in integers.
//   The operations: the arithmetic and comparisons extended_real.h declares.
//   Whole numbers: rounding to them and storing them.

namespace kestrel {
namespace {

// ---- The format -----------------------------------------------------------------

constexpr uint16_t kSignBit = 0x8000;
constexpr uint16_t kExponentMask = 0x7FFF;
constexpr int32_t kBias = 16383;
constexpr uint64_t kIntegerBit = 0x8000000000000000ull;
constexpr uint64_t kQuietBit = 0x4000000000000000ull;

constexpr Real kTwoTo63 = Real::fromBits(kBias + 63, kIntegerBit);

// The x87's answer to a masked invalid operation.
constexpr Real kIndefinite = Real::fromBits(0xFFFF, kIntegerBit | kQuietBit);

// A finite value taken apart as (high + low / 2^64) x 2^(exponent - kBias - 63). The
// exponent is not bounded by the format, so denormals come here normalized; `low`
// holds the bits below the significand, the last of them sticky.
struct Unpacked {
  bool negative;
  int32_t exponent;
  uint64_t high;
  uint64_t low;
};

bool isZero(Real value) { return value.biasedExponent() == 0 && value.significand() == 0; }
bool isSpecial(Real value) { return value.biasedExponent() == kExponentMask; }
bool isInfinity(Real value) { return isSpecial(value) && (value.significand() << 1) == 0; }

Real infinity(bool negative) {
  return Real::fromBits(static_cast<uint16_t>(kExponentMask | (negative ? kSignBit : 0)),
                        kIntegerBit);
}

Real zero(bool negative) { return Real::fromBits(negative ? kSignBit : 0, 0); }

Real quieted(Real nan) {
  return Real::fromBits(nan.signAndExponent(), nan.significand() | kQuietBit);
}

// A NaN operand passes through, quieted; of two, the one with the larger significand.
Real nanResult(Real a, Real b) {
  if (!isNaN(b)) return quieted(a);
  if (!isNaN(a)) return quieted(b);
  bool aQuiet = (a.significand() & kQuietBit) != 0;
  bool bQuiet = (b.significand() & kQuietBit) != 0;
  if (aQuiet != bQuiet) return aQuiet ? a : b;
  if (a.significand() != b.significand()) {
    return quieted(a.significand() > b.significand() ? a : b);
  }
  return quieted(a.negative() ? b : a);
}

// ---- Wide significands ----------------------------------------------------------

int leadingZeros(uint64_t value) {
  uint32_t upper = static_cast<uint32_t>(value >> 32);
  if (upper != 0) return __builtin_clz(upper);
  return 32 + __builtin_clz(static_cast<uint32_t>(value));
}

Unpacked unpack(Real value) {
  Unpacked parts{value.negative(), value.biasedExponent(), value.significand(), 0};
  if (parts.exponent == 0) {  // denormal: the exponent of the smallest normal
    int shift = leadingZeros(parts.high);
    parts.high <<= shift;
    parts.exponent = 1 - shift;
  }
  return parts;
}

// Shifts the 128 bits right; whatever falls out is kept as the lowest bit. Whole words
// first: a 386 shifts those by moving registers.
void shiftRightSticky(uint64_t& high, uint64_t& low, int32_t count) {
  if (count >= 128) {
    low = (high | low) != 0 ? 1 : 0;
    high = 0;
    return;
  }
  for (; count >= 32; count -= 32) {
    uint64_t lost = static_cast<uint32_t>(low) != 0 ? 1 : 0;
    low = (low >> 32) | (high << 32) | lost;
    high >>= 32;
  }
  if (count <= 0) return;
  uint64_t lost = (low << (64 - count)) != 0 ? 1 : 0;
  low = (low >> count) | (high << (64 - count)) | lost;
  high >>= count;
}

void shiftLeft(uint64_t& high, uint64_t& low, int count) {
  if (count == 0) return;
  if (count >= 64) {
    high = low << (count - 64);
    low = 0;
    return;
  }
  high = (high << count) | (low >> (64 - count));
  low <<= count;
}

// The one rounding of every operation: to 64 bits, halves to even, below the normal
// range to the denormal's fewer bits, above it to infinity.
Real roundAndPack(Unpacked parts) {
  bool tiny = parts.exponent < 1;
  if (tiny) {
    shiftRightSticky(parts.high, parts.low, 1 - parts.exponent);
    parts.exponent = 1;
  }
  bool up = parts.low > kIntegerBit || (parts.low == kIntegerBit && (parts.high & 1) != 0);
  if (up && ++parts.high == 0) {
    parts.high = kIntegerBit;
    ++parts.exponent;
  }
  if (tiny && (parts.high & kIntegerBit) == 0) parts.exponent = 0;
  if (parts.exponent >= kExponentMask) return infinity(parts.negative);
  uint16_t sign = parts.negative ? kSignBit : 0;
  return Real::fromBits(static_cast<uint16_t>(sign | parts.exponent), parts.high);
}

// ---- Significand arithmetic -----------------------------------------------------

bool magnitudeBelow(const Unpacked& a, const Unpacked& b) {
  return a.exponent != b.exponent ? a.exponent < b.exponent : a.high < b.high;
}

// Compared as stored, with no normalizing: a denormal's exponent of 0 puts it below
// every normal, and among denormals the significands give the order.
bool magnitudeBelow(const Real& a, const Real& b) {
  if (a.biasedExponent() != b.biasedExponent()) return a.biasedExponent() < b.biasedExponent();
  return a.significand() < b.significand();
}

Real addFinite(Unpacked a, Unpacked b) {
  if (magnitudeBelow(a, b)) {
    Unpacked larger = b;
    b = a;
    a = larger;
  }
  shiftRightSticky(b.high, b.low, a.exponent - b.exponent);
  if (a.negative == b.negative) {
    a.low = b.low;  // a's own low bits are zero
    uint64_t sum = a.high + b.high;
    bool carry = sum < a.high;
    a.high = sum;
    if (carry) {
      shiftRightSticky(a.high, a.low, 1);
      a.high |= kIntegerBit;
      ++a.exponent;
    }
    return roundAndPack(a);
  }
  uint64_t low = 0 - b.low;
  uint64_t high = a.high - b.high - (b.low != 0 ? 1 : 0);
  if (high == 0 && low == 0) return zero(false);  // an exact zero is +0 when rounding to nearest
  int shift = high != 0 ? leadingZeros(high) : 64 + leadingZeros(low);
  shiftLeft(high, low, shift);
  return roundAndPack(Unpacked{a.negative, a.exponent - shift, high, low});
}

// The full 128-bit product of two 64-bit numbers, from 32-bit halves.
void multiplyWide(uint64_t a, uint64_t b, uint64_t& high, uint64_t& low) {
  uint64_t aLow = static_cast<uint32_t>(a), aHigh = a >> 32;
  uint64_t bLow = static_cast<uint32_t>(b), bHigh = b >> 32;
  uint64_t lowLow = aLow * bLow;
  uint64_t lowHigh = aLow * bHigh;
  uint64_t highLow = aHigh * bLow;
  uint64_t highHigh = aHigh * bHigh;
  uint64_t middle =
      (lowLow >> 32) + static_cast<uint32_t>(lowHigh) + static_cast<uint32_t>(highLow);
  low = (middle << 32) | static_cast<uint32_t>(lowLow);
  high = highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
}

// dividend / divisor, the dividend of 65 bits (`top` the highest) and at least the
// divisor, as 64 quotient bits and the bits below (a rounding bit and a sticky bit),
// by shifting and subtracting: no 64-bit division routine is needed.
void divideSignificands(bool top, uint64_t remainder, uint64_t divisor, uint64_t& quotient,
                        uint64_t& low) {
  quotient = 0;
  low = 0;
  for (int bit = 0; bit < 65; ++bit) {
    bool fits = top || remainder >= divisor;
    if (fits) remainder -= divisor;
    if (bit < 64) {
      quotient = (quotient << 1) | (fits ? 1 : 0);
    } else if (fits) {
      low = kIntegerBit;
    }
    top = (remainder >> 63) != 0;
    remainder <<= 1;
  }
  if (remainder != 0 || top) low |= 1;
}

}  // namespace

// ---- The operations -------------------------------------------------------------

Real Real::fromInt32(int32_t value) { return fromMagnitude(value < 0, magnitudeOf(value)); }

Real Real::fromUint64(uint64_t value) { return fromMagnitude(false, value); }

bool isNaN(Real value) { return isSpecial(value) && (value.significand() << 1) != 0; }

bool isFinite(Real value) { return !isSpecial(value); }

Real operator+(const Real& a, const Real& b) {
  if (isNaN(a) || isNaN(b)) return nanResult(a, b);
  if (isInfinity(a)) {
    if (isInfinity(b) && a.negative() != b.negative()) return kIndefinite;
    return a;
  }
  if (isInfinity(b)) return b;
  if (isZero(a)) return isZero(b) ? zero(a.negative() && b.negative()) : b;
  if (isZero(b)) return a;
  return addFinite(unpack(a), unpack(b));
}

Real operator-(const Real& a, const Real& b) {
  if (isNaN(a) || isNaN(b)) return nanResult(a, b);
  return a + -b;
}

Real operator*(const Real& a, const Real& b) {
  if (isNaN(a) || isNaN(b)) return nanResult(a, b);
  bool negative = a.negative() != b.negative();
  if (isInfinity(a) || isInfinity(b)) {
    return isZero(a) || isZero(b) ? kIndefinite : infinity(negative);
  }
  if (isZero(a) || isZero(b)) return zero(negative);
  Unpacked x = unpack(a), y = unpack(b);
  Unpacked product{negative, x.exponent + y.exponent - kBias + 1, 0, 0};
  multiplyWide(x.high, y.high, product.high, product.low);
  if ((product.high & kIntegerBit) == 0) {
    shiftLeft(product.high, product.low, 1);
    --product.exponent;
  }
  return roundAndPack(product);
}

Real operator/(const Real& a, const Real& b) {
  if (isNaN(a) || isNaN(b)) return nanResult(a, b);
  bool negative = a.negative() != b.negative();
  if (isInfinity(a)) return isInfinity(b) ? kIndefinite : infinity(negative);
  if (isInfinity(b)) return zero(negative);
  if (isZero(b)) return isZero(a) ? kIndefinite : infinity(negative);
  if (isZero(a)) return zero(negative);
  Unpacked x = unpack(a), y = unpack(b);
  Unpacked quotient{negative, x.exponent - y.exponent + kBias, 0, 0};
  bool top = false;
  uint64_t dividend = x.high;
  if (dividend < y.high) {  // doubled, so that the quotient's first bit is 1
    top = (dividend >> 63) != 0;
    dividend <<= 1;
    --quotient.exponent;
  }
  divideSignificands(top, dividend, y.high, quotient.high, quotient.low);
  return roundAndPack(quotient);
}

bool operator<(const Real& a, const Real& b) {
  if (isNaN(a) || isNaN(b)) return false;
  if (isZero(a) && isZero(b)) return false;
  if (a.negative() != b.negative()) return a.negative();
  return a.negative() ? magnitudeBelow(b, a) : magnitudeBelow(a, b);
}

bool operator==(const Real& a, const Real& b) {
  if (isNaN(a) || isNaN(b)) return false;
  if (isZero(a) && isZero(b)) return true;
  return a.signAndExponent() == b.signAndExponent() && a.significand() == b.significand();
}

// ---- Whole numbers --------------------------------------------------------------

Real roundToIntegral(Real value) {
  if (isNaN(value)) return quieted(value);
  if (value.biasedExponent() >= kBias + 63) return value;  // whole already, or infinite
  // A sum of 2^63 or more keeps no fraction: it is rounded to the nearest whole number,
  // halves to even, as every sum is, and taking 2^63 away again is exact.
  Real shift = value.negative() ? -kTwoTo63 : kTwoTo63;
  Real whole = value + shift - shift;
  return isZero(whole) ? zero(value.negative()) : whole;
}

bool storeInt32(Real value, int32_t& stored) {
  stored = INT32_MIN;
  if (!isFinite(value)) return false;
  Real whole = roundToIntegral(value);
  if (isZero(whole)) {
    stored = 0;
    return true;
  }
  int32_t exponent = static_cast<int32_t>(whole.biasedExponent()) - kBias;
  if (exponent > 31) return false;
  uint64_t magnitude = whole.significand() >> (63 - exponent);
  if (whole.negative()) {
    if (magnitude > 0x80000000u) return false;
    stored = static_cast<int32_t>(0u - static_cast<uint32_t>(magnitude));
    return true;
  }
  if (magnitude > 0x7FFFFFFFu) return false;
  stored = static_cast<int32_t>(magnitude);
  return true;
}

Real floorOf(Real value) {
  Real whole = roundToIntegral(value);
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
