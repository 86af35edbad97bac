#include "common/number_text.h"

#include "common/real.h"

namespace kestrel {
namespace {

constexpr int kSignificantDigits = 15;
constexpr long double kPlainLimit = 1e15L;  // 10^15: exact in the extended format

struct Appender {
  NumberText& text;
  void put(char byte) { text.bytes[text.length++] = byte; }
  void putDigits(const char* digits, int count) {
    for (int i = 0; i < count; ++i) put(digits[i]);
  }
};

// value x 10^exponent, a factor at a time so neither end of the range overflows.
long double scaleByTen(long double value, int exponent) {
  for (; exponent > 0; --exponent) value *= 10;
  for (; exponent < 0; ++exponent) value /= 10;
  return value;
}

bool isFinite(long double value) {
  return value == value && value - value == 0;
}

// The decimal digits of a whole number below 10^19, most significant first. The
// arithmetic stays in reals: a tenth of such a number is never off by a whole one.
int digitsOfWhole(long double whole, char* digits) {
  char reversed[20];
  int count = 0;
  do {
    long double tenth = floorOf(whole / 10);
    reversed[count++] = static_cast<char>('0' + static_cast<int>(whole - tenth * 10));
    whole = tenth;
  } while (whole != 0);
  for (int i = 0; i < count; ++i) digits[i] = reversed[count - 1 - i];
  return count;
}

// Numbers that are not plain whole numbers: 15 significant digits, the 16th rounding
// up from 5, with a point or, far from 1, an exponent.
void formatScaled(long double magnitude, Appender& out) {
  int exponent = 0;
  for (long double rest = magnitude; rest >= 10; rest /= 10) ++exponent;
  for (long double rest = magnitude; rest < 1; rest *= 10) --exponent;
  long double scaled = scaleByTen(magnitude, kSignificantDigits - 1 - exponent);
  long double whole = floorOf(scaled + 0.5L);
  if (whole >= kPlainLimit) {
    whole = floorOf(whole / 10 + 0.5L);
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
    int exponentCount =
        digitsOfWhole(static_cast<long double>(exponent < 0 ? -exponent : exponent), exponentDigits);
    if (exponentCount < 2) out.put('0');
    out.putDigits(exponentDigits, exponentCount);
  }
}

}  // namespace

FileError formatNumber(long double value, NumberText& text) {
  if (!isFinite(value)) return FileError::kOverflow;
  text.length = 0;
  Appender out{text};
  out.put(value < 0 ? '-' : ' ');
  long double magnitude = value < 0 ? -value : value;
  if (magnitude < kPlainLimit && floorOf(magnitude) == magnitude) {
    char digits[20];
    out.putDigits(digits, digitsOfWhole(magnitude, digits));
  } else {
    formatScaled(magnitude, out);
  }
  out.put(' ');
  return FileError::kNone;
}

}  // namespace kestrel
