#include "common/number_text.h"

#include "common/extended_real.h"

namespace kestrel {
namespace {

constexpr int kSignificantDigits = 15;
constexpr Real kPlainLimit = Real::fromUnsigned(1000000000000000ull);  // 10^15, exact
constexpr Real kHalf = Real::fromBits(0x3FFE, 0x8000000000000000ull);

struct Appender {
  NumberText& text;
  void put(char byte) { text.bytes[text.length++] = byte; }
  void putDigits(const char* digits, int count) {
    for (int i = 0; i < count; ++i) put(digits[i]);
  }
};

// value x 10^exponent, a factor at a time so neither end of the range overflows.
Real scaleByTen(Real value, int exponent) {
  for (; exponent > 0; --exponent) value *= 10;
  for (; exponent < 0; ++exponent) value /= 10;
  return value;
}

// The decimal digits of a whole number below 10^19, most significant first. The
// arithmetic stays in reals: a tenth of such a number is never off by a whole one.
int digitsOfWhole(Real whole, char* digits) {
  char reversed[20];
  int count = 0;
  do {
    Real tenth = floorOf(whole / 10);
    reversed[count++] = static_cast<char>('0' + wholeInRange(whole - tenth * 10));
    whole = tenth;
  } while (whole != 0);
  for (int i = 0; i < count; ++i) digits[i] = reversed[count - 1 - i];
  return count;
}

// Numbers that are not plain whole numbers: 15 significant digits, the 16th rounding
// up from 5, with a point or, far from 1, an exponent.
void formatScaled(Real magnitude, Appender& out) {
  int exponent = 0;
  for (Real rest = magnitude; rest >= 10; rest /= 10) ++exponent;
  for (Real rest = magnitude; rest < 1; rest *= 10) --exponent;
  Real scaled = scaleByTen(magnitude, kSignificantDigits - 1 - exponent);
  Real whole = floorOf(scaled + kHalf);
  if (whole >= kPlainLimit) {
    whole = floorOf(whole / 10 + kHalf);
    ++exponent;
  }
  char digits[20];
  int count = digitsOfWhole(whole, digits);
  while (count > 1 && digits[count - 1] == '0') --count;

  if (exponent >= 0 && exponent < kSignificantDigits) {
    int integerDigits = exponent + 1;
    for (int i = 0; i < integerDigits; ++i) out.put(i < count ? digits[i] : '0');
    if (count > integerDigits) {
      out.put('.');
      out.putDigits(digits + integerDigits, count - integerDigits);
    }
  } else if (exponent < 0 && count - exponent <= kSignificantDigits + 1) {
    out.put('.');
    for (int i = -1; i > exponent; --i) out.put('0');
    out.putDigits(digits, count);
  } else {
    out.put(digits[0]);
    if (count > 1) {
      out.put('.');
      out.putDigits(digits + 1, count - 1);
    }
    out.put('E');
    out.put(exponent < 0 ? '-' : '+');
    char exponentDigits[20];
    int exponentCount = digitsOfWhole(Real(exponent < 0 ? -exponent : exponent), exponentDigits);
    if (exponentCount < 2) out.put('0');
    out.putDigits(exponentDigits, exponentCount);
  }
}

}  // namespace

FileError formatNumber(Real value, NumberText& text) {
  if (!isFinite(value)) return FileError::kOverflow;
  text.length = 0;
  Appender out{text};
  out.put(value < 0 ? '-' : ' ');
  Real magnitude = value < 0 ? -value : value;
  if (magnitude < kPlainLimit && floorOf(magnitude) == magnitude) {
    char digits[20];
    out.putDigits(digits, digitsOfWhole(magnitude, digits));
  } else {
    formatScaled(magnitude, out);
  }
  out.put(' ');
  return FileError::kNone;
}

// ---- Reading numbers ------------------------------------------------------------

namespace {

constexpr int kNotADigit = 99;
constexpr int32_t kReadDigits = 18;
constexpr int32_t kLargestExponent = 9999;
// Orders of magnitude from here on are out of the extended range.
constexpr int32_t kOrderLimit = 4933;
constexpr int32_t kLargestPower = 4932;
constexpr Real kTooLarge = Real::fromBits(0x407E, 0x8000000000000000ull);  // 2^127

// 10^(2^i), each the nearest real: any power up to 10^8191 is a product of some of them.
constexpr Real kBinaryPowersOfTen[] = {
    Real::fromBits(0x4002, 0xA000000000000000ull),  // 10^1
    Real::fromBits(0x4005, 0xC800000000000000ull),
    Real::fromBits(0x400C, 0x9C40000000000000ull),
    Real::fromBits(0x4019, 0xBEBC200000000000ull),
    Real::fromBits(0x4034, 0x8E1BC9BF04000000ull),  // 10^16
    Real::fromBits(0x4069, 0x9DC5ADA82B70B59Eull),
    Real::fromBits(0x40D3, 0xC2781F49FFCFA6D5ull),
    Real::fromBits(0x41A8, 0x93BA47C980E98CE0ull),
    Real::fromBits(0x4351, 0xAA7EEBFB9DF9DE8Eull),  // 10^256
    Real::fromBits(0x46A3, 0xE319A0AEA60E91C7ull),
    Real::fromBits(0x4D48, 0xC976758681750C17ull),
    Real::fromBits(0x5A92, 0x9E8B3B5DC53D5DE5ull),
    Real::fromBits(0x7525, 0xC46052028A20979Bull),  // 10^4096
};

int digitValue(uint8_t character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  return kNotADigit;
}

bool isDecimalDigit(uint8_t character) { return character >= '0' && character <= '9'; }

uint8_t upperCaseOf(uint8_t character) {
  return character >= 'a' && character <= 'z' ? static_cast<uint8_t>(character - 'a' + 'A')
                                              : character;
}

bool isLeadingBlank(uint8_t character) {
  return character == kSpace || character == kTab || character == kLineFeed;
}

// 10^exponent for 0 <= exponent <= 4932, where it cannot overflow.
Real powerOfTen(int32_t exponent) {
  Real power = 1;
  for (int bit = 0; exponent != 0; ++bit, exponent >>= 1) {
    if ((exponent & 1) != 0) power *= kBinaryPowersOfTen[bit];
  }
  return power;
}

// whole x 10^exponent; a divisor beyond the range is applied in two steps.
Real scaledByPowerOfTen(Real whole, int32_t exponent) {
  if (exponent >= 0) return whole * powerOfTen(exponent);
  int32_t divisor = -exponent;
  if (divisor > kLargestPower) {
    whole /= powerOfTen(divisor - kLargestPower);
    divisor = kLargestPower;
  }
  return whole / powerOfTen(divisor);
}

// "&H", "&B", "&O" / "&Q" or a bare "&": an unsigned 16-bit value, read as signed.
Real radixValue(TextView text, uint16_t at) {
  uint32_t base = 8;
  if (at < text.length) {
    uint8_t letter = upperCaseOf(text.at(at));
    if (letter == 'H') base = 16;
    if (letter == 'B') base = 2;
    if (letter == 'H' || letter == 'B' || letter == 'O' || letter == 'Q') ++at;
  }
  uint32_t value = 0;
  bool anyDigit = false;
  for (; at < text.length; ++at) {
    int digit = digitValue(text.at(at));
    if (digit >= static_cast<int>(base)) break;
    value = value * base + static_cast<uint32_t>(digit);
    if (value > 0xFFFF) return 0;
    anyDigit = true;
  }
  if (!anyDigit) return 0;
  return Real(value >= 0x8000 ? static_cast<int32_t>(value) - 0x10000
                              : static_cast<int32_t>(value));
}

struct DecimalNumber {
  bool negative = false;
  bool anyDigit = false;
  uint64_t significand = 0;  // the first 18 significant digits as a whole number
  int32_t significandDigits = 0;
  // Digits in front of the point, leading zeros not counted; below 0 by the zeros that
  // directly follow a point with no significant digit in front of it.
  int32_t pointPosition = 0;
  int32_t exponent = 0;
};

uint16_t readSign(TextView text, uint16_t at, bool& negative) {
  if (at < text.length && (text.at(at) == '+' || text.at(at) == '-')) {
    negative = text.at(at) == '-';
    ++at;
  }
  return at;
}

uint16_t readMantissa(TextView text, uint16_t at, DecimalNumber& number) {
  bool seenPoint = false;
  for (; at < text.length; ++at) {
    uint8_t character = text.at(at);
    if (character == '.') {
      if (seenPoint) break;
      seenPoint = true;
      continue;
    }
    if (!isDecimalDigit(character)) break;
    number.anyDigit = true;
    bool leadingZero = character == '0' && number.significandDigits == 0;
    if (leadingZero) {
      if (seenPoint) --number.pointPosition;
      continue;
    }
    if (!seenPoint) ++number.pointPosition;
    if (number.significandDigits < kReadDigits) {
      number.significand = number.significand * 10 + static_cast<uint64_t>(character - '0');
      ++number.significandDigits;
    }
  }
  return at;
}

void readExponent(TextView text, uint16_t at, DecimalNumber& number) {
  if (at >= text.length) return;
  uint8_t letter = upperCaseOf(text.at(at));
  if (letter != 'E' && letter != 'D') return;
  bool negative = false;
  at = readSign(text, static_cast<uint16_t>(at + 1), negative);
  int32_t exponent = 0;
  for (; at < text.length && isDecimalDigit(text.at(at)); ++at) {
    exponent = exponent * 10 + (text.at(at) - '0');
    if (exponent > kLargestExponent) exponent = kLargestExponent;
  }
  number.exponent = negative ? -exponent : exponent;
}

Real decimalValue(TextView text, uint16_t at) {
  DecimalNumber number;
  at = readSign(text, at, number.negative);
  at = readMantissa(text, at, number);
  readExponent(text, at, number);
  // Zeros are zero whatever the exponent says.
  if (number.significandDigits == 0) return Real(0);

  int32_t order = number.pointPosition + number.exponent;
  if (order >= kOrderLimit) return number.negative ? -kTooLarge : kTooLarge;
  if (order <= -kOrderLimit) return Real(0);
  Real value =
      scaledByPowerOfTen(Real::fromUnsigned(number.significand),
                         number.pointPosition - number.significandDigits + number.exponent);
  return number.negative ? -value : value;
}

}  // namespace

Real toNumber(TextView text) {
  uint16_t at = 0;
  while (at < text.length && isLeadingBlank(text.at(at))) ++at;
  if (at < text.length && text.at(at) == '&') {
    return radixValue(text, static_cast<uint16_t>(at + 1));
  }
  return decimalValue(text, at);
}

}  // namespace kestrel
