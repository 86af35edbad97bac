#include "bkreport/hours_and_minutes.h"

namespace kestrel {
namespace {

constexpr int kSignificandBits = 64;
constexpr uint16_t kSecondsPerHour = 3600;
constexpr uint16_t kMinutesPerHour = 60;

// An unsigned whole number of up to 128 bits in 16-bit limbs, least significant first;
// 32-bit arithmetic is all it takes, so no platform needs a 64-bit division routine.
constexpr int kLimbs = 8;
struct Wide {
  uint16_t limb[kLimbs];
};

Wide wideOf(uint32_t value) {
  Wide wide = {};
  wide.limb[0] = static_cast<uint16_t>(value);
  wide.limb[1] = static_cast<uint16_t>(value >> 16);
  return wide;
}

bool isZero(const Wide& value) {
  for (uint16_t limb : value.limb) {
    if (limb != 0) return false;
  }
  return true;
}

int bitLength(const Wide& value) {
  for (int i = kLimbs - 1; i >= 0; --i) {
    for (int bit = 15; bit >= 0; --bit) {
      if ((value.limb[i] >> bit) & 1) return i * 16 + bit + 1;
    }
  }
  return 0;
}

bool bitAt(const Wide& value, int bit) { return (value.limb[bit / 16] >> (bit % 16)) & 1; }

Wide shiftedLeft(const Wide& value, int bits) {
  Wide shifted = {};
  for (int bit = kLimbs * 16 - 1; bit >= bits; --bit) {
    if (bitAt(value, bit - bits)) shifted.limb[bit / 16] |= static_cast<uint16_t>(1u << (bit % 16));
  }
  return shifted;
}

Wide shiftedRight(const Wide& value, int bits) {
  Wide shifted = {};
  for (int bit = 0; bit + bits < kLimbs * 16; ++bit) {
    if (bitAt(value, bit + bits)) shifted.limb[bit / 16] |= static_cast<uint16_t>(1u << (bit % 16));
  }
  return shifted;
}

// The value modulo 2^bits.
Wide lowBits(const Wide& value, int bits) {
  Wide low = {};
  for (int bit = 0; bit < bits && bit < kLimbs * 16; ++bit) {
    if (bitAt(value, bit)) low.limb[bit / 16] |= static_cast<uint16_t>(1u << (bit % 16));
  }
  return low;
}

Wide powerOfTwo(int exponent) {
  Wide power = {};
  power.limb[exponent / 16] = static_cast<uint16_t>(1u << (exponent % 16));
  return power;
}

int compare(const Wide& a, const Wide& b) {
  for (int i = kLimbs - 1; i >= 0; --i) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  }
  return 0;
}

// a - b, for a not below b.
Wide difference(const Wide& a, const Wide& b) {
  Wide result = {};
  uint32_t borrow = 0;
  for (int i = 0; i < kLimbs; ++i) {
    uint32_t taken = static_cast<uint32_t>(b.limb[i]) + borrow;
    borrow = a.limb[i] < taken ? 1 : 0;
    result.limb[i] = static_cast<uint16_t>(a.limb[i] + (borrow << 16) - taken);
  }
  return result;
}

void addOne(Wide& value) {
  for (uint16_t& limb : value.limb) {
    if (++limb != 0) return;
  }
}

void multiplyBy(Wide& value, uint16_t factor) {
  uint32_t carry = 0;
  for (uint16_t& limb : value.limb) {
    uint32_t product = static_cast<uint32_t>(limb) * factor + carry;
    limb = static_cast<uint16_t>(product);
    carry = product >> 16;
  }
}

// Divides in place and returns the remainder.
uint32_t divideBy(Wide& value, uint16_t divisor) {
  uint32_t remainder = 0;
  for (int i = kLimbs - 1; i >= 0; --i) {
    uint32_t part = (remainder << 16) | value.limb[i];
    value.limb[i] = static_cast<uint16_t>(part / divisor);
    remainder = part % divisor;
  }
  return remainder;
}

uint32_t lowWord(const Wide& value) {
  return static_cast<uint32_t>(value.limb[0]) | (static_cast<uint32_t>(value.limb[1]) << 16);
}

// A positive real significand x 2^-scale, the significand of 64 bits.
struct Scaled {
  Wide significand;
  int scale;
};

// magnitude / 3600 to the nearest 64-bit significand. 3600 is 2^4 x 225 and 225 is
// odd, so the quotient is never exactly halfway between two significands.
Scaled hoursOf(uint32_t magnitude) {
  int scale = kSignificandBits + 12 - bitLength(wideOf(magnitude));
  for (;;) {
    Wide quotient = shiftedLeft(wideOf(magnitude), scale);
    uint32_t remainder = divideBy(quotient, kSecondsPerHour);
    int excess = bitLength(quotient) - kSignificandBits;
    if (excess != 0) {
      scale -= excess;
      continue;
    }
    if (2 * remainder > kSecondsPerHour) addOne(quotient);
    if (bitLength(quotient) > kSignificandBits) {  // rounded up to 2^64
      quotient = shiftedRight(quotient, 1);
      --scale;
    }
    return Scaled{quotient, scale};
  }
}

// The value rounded to 64 significant bits, halves to even, kept at the same scale.
Wide roundedToSignificand(const Wide& value) {
  int excess = bitLength(value) - kSignificandBits;
  if (excess <= 0) return value;
  Wide kept = shiftedRight(value, excess);
  int order = compare(lowBits(value, excess), powerOfTwo(excess - 1));
  if (order > 0 || (order == 0 && bitAt(kept, 0))) addOne(kept);
  return shiftedLeft(kept, excess);
}

// value x 2^-scale to the nearest whole number, halves to even.
uint32_t wholeOf(const Wide& value, int scale) {
  uint32_t whole = lowWord(shiftedRight(value, scale));
  int order = compare(lowBits(value, scale), powerOfTwo(scale - 1));
  if (order > 0 || (order == 0 && (whole & 1) != 0)) ++whole;
  return whole;
}

}  // namespace

HoursAndMinutes splitIntoHoursAndMinutes(int32_t seconds) {
  if (seconds == 0) return HoursAndMinutes{0, 0};
  bool negative = seconds < 0;
  uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(seconds) : static_cast<uint32_t>(seconds);
  Scaled q = hoursOf(magnitude);

  // floor q, and the fraction q - floor q, as a count of 2^-scale.
  uint32_t whole = lowWord(shiftedRight(q.significand, q.scale));
  Wide fraction = lowBits(q.significand, q.scale);
  int32_t hours = static_cast<int32_t>(whole);
  if (negative) {
    hours = -hours;
    if (!isZero(fraction)) {
      --hours;
      // 1 - fraction may need a bit more than the significand has: the FPU rounds it.
      fraction = roundedToSignificand(difference(powerOfTwo(q.scale), fraction));
    }
  }

  multiplyBy(fraction, kMinutesPerHour);
  Wide minutes = roundedToSignificand(fraction);
  return HoursAndMinutes{hours, static_cast<int32_t>(wholeOf(minutes, q.scale))};
}

}  // namespace kestrel
