#include "bkreport/elapsed_time.h"

#include "bkreport/hours_and_minutes.h"

namespace kestrel {
namespace {

// ---- Items ----------------------------------------------------------------------

constexpr int16_t kTab = 9;
constexpr int16_t kLineFeed = 10;
constexpr int16_t kCarriageReturn = 13;
constexpr int16_t kEndOfData = 26;
constexpr int16_t kSpace = 32;
constexpr int16_t kQuote = 34;
constexpr int16_t kComma = 44;

bool isSpace(int16_t byte) { return byte == kSpace; }

bool isBlankAfterQuote(int16_t byte) {
  return byte == kSpace || byte == kTab || byte == kLineFeed;
}

FileError discardByte(FileService& files, int16_t number) {
  return takeByte(files, number).error;
}

FileError skipBytes(FileService& files, int16_t number, bool (*skipped)(int16_t)) {
  for (;;) {
    ASSIGN_OR_RETURN(int16_t byte, peekByte(files, number));
    if (byte == kNoDataLeft || !skipped(byte)) return FileError::kNone;
    RETURN_IF_FAILED(discardByte(files, number));
  }
}

// Everything up to the closing quote, which is consumed, or up to the end of the data.
Result<Text> readQuoted(FileService& files, int16_t number) {
  Text item;
  for (;;) {
    ASSIGN_OR_RETURN(int16_t byte, takeByte(files, number));
    if (byte == kNoDataLeft || byte == kQuote) return item;
    RETURN_IF_FAILED(item.append(static_cast<uint8_t>(byte)));
  }
}

// Everything up to a comma, a CR or the end of the data, which all stay unread; line
// feeds and tabs on the way are dropped.
Result<Text> readUnquoted(FileService& files, int16_t number) {
  Text item;
  for (;;) {
    ASSIGN_OR_RETURN(int16_t byte, peekByte(files, number));
    if (byte == kNoDataLeft || byte == kComma || byte == kCarriageReturn ||
        byte == kEndOfData) {
      return item;
    }
    RETURN_IF_FAILED(discardByte(files, number));
    if (byte != kLineFeed && byte != kTab) {
      RETURN_IF_FAILED(item.append(static_cast<uint8_t>(byte)));
    }
  }
}

// A comma, or a CR with the one LF behind it; anything else is left for the next read.
FileError consumeSeparator(FileService& files, int16_t number) {
  ASSIGN_OR_RETURN(int16_t byte, peekByte(files, number));
  if (byte == kComma) return discardByte(files, number);
  if (byte != kCarriageReturn) return FileError::kNone;
  RETURN_IF_FAILED(discardByte(files, number));
  ASSIGN_OR_RETURN(int16_t next, peekByte(files, number));
  if (next == kLineFeed) return discardByte(files, number);
  return FileError::kNone;
}

// ---- Numbers --------------------------------------------------------------------

constexpr int kNotADigit = 99;
constexpr int32_t kSignificantDigits = 18;
constexpr int32_t kLargestExponent = 9999;
// Orders of magnitude from here on are out of the extended range.
constexpr int32_t kOrderLimit = 4933;
constexpr int32_t kLargestPower = 4932;
constexpr long double kTooLarge = 170141183460469231731687303715884105728.0L;  // 2^127

// 10^(2^i): any power up to 10^8191 is a product of some of them.
constexpr long double kBinaryPowersOfTen[] = {
    1e1L,   1e2L,   1e4L,    1e8L,    1e16L,   1e32L,  1e64L,
    1e128L, 1e256L, 1e512L, 1e1024L, 1e2048L, 1e4096L,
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
long double powerOfTen(int32_t exponent) {
  long double power = 1;
  for (int bit = 0; exponent != 0; ++bit, exponent >>= 1) {
    if ((exponent & 1) != 0) power *= kBinaryPowersOfTen[bit];
  }
  return power;
}

// whole x 10^exponent; a divisor beyond the range is applied in two steps.
long double scaleByTen(long double whole, int32_t exponent) {
  if (exponent >= 0) return whole * powerOfTen(exponent);
  int32_t divisor = -exponent;
  if (divisor > kLargestPower) {
    whole /= powerOfTen(divisor - kLargestPower);
    divisor = kLargestPower;
  }
  return whole / powerOfTen(divisor);
}

// "&H", "&B", "&O" / "&Q" or a bare "&": an unsigned 16-bit value, read as signed.
long double radixValue(TextView text, uint16_t at) {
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
  return value >= 0x8000 ? static_cast<int32_t>(value) - 0x10000 : static_cast<int32_t>(value);
}

struct DecimalNumber {
  bool negative = false;
  bool anyDigit = false;
  long double significand = 0;  // the first 18 significant digits as a whole number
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
    if (number.significandDigits < kSignificantDigits) {
      number.significand = number.significand * 10 + (character - '0');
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

long double decimalValue(TextView text, uint16_t at) {
  DecimalNumber number;
  at = readSign(text, at, number.negative);
  at = readMantissa(text, at, number);
  readExponent(text, at, number);
  // Zeros are zero whatever the exponent says.
  if (number.significandDigits == 0) return 0;

  int32_t order = number.pointPosition + number.exponent;
  if (order >= kOrderLimit) return number.negative ? -kTooLarge : kTooLarge;
  if (order <= -kOrderLimit) return 0;
  long double value = scaleByTen(
      number.significand, number.pointPosition - number.significandDigits + number.exponent);
  return number.negative ? -value : value;
}

// ---- Elapsed time ---------------------------------------------------------------

constexpr int32_t kSecondsPerDay = 86400;

// 32-bit addition as the machine does it: wrapping, never trapping.
int32_t addWrapping(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

Result<Text> readItem(FileService& files, int16_t number) {
  RETURN_IF_FAILED(skipBytes(files, number, isSpace));
  ASSIGN_OR_RETURN(int16_t first, peekByte(files, number));
  if (first == kNoDataLeft || first == kEndOfData) return FileError::kInputPastEnd;

  Text item;
  if (first == kQuote) {
    RETURN_IF_FAILED(discardByte(files, number));
    ASSIGN_OR_RETURN(item, readQuoted(files, number));
    RETURN_IF_FAILED(skipBytes(files, number, isBlankAfterQuote));
  } else {
    ASSIGN_OR_RETURN(item, readUnquoted(files, number));
  }
  RETURN_IF_FAILED(consumeSeparator(files, number));
  return item;
}

long double toNumber(TextView text) {
  uint16_t at = 0;
  while (at < text.length && isLeadingBlank(text.at(at))) ++at;
  if (at < text.length && text.at(at) == '&') {
    return radixValue(text, static_cast<uint16_t>(at + 1));
  }
  return decimalValue(text, at);
}

ElapsedTime elapsedTimeSince(long double stamp, int32_t nowSeconds, HeldFailure& held) {
  // At most one day is added: a run of a day or more is measured modulo a day.
  if (stamp > nowSeconds) nowSeconds = addWrapping(nowSeconds, kSecondsPerDay);
  int32_t elapsedSeconds = roundToInteger(nowSeconds - stamp, held);

  ElapsedTime elapsed;
  HoursAndMinutes split = splitIntoHoursAndMinutes(elapsedSeconds);
  elapsed.hours = split.hours;
  elapsed.minutes = split.minutes;

  bool pluralHours = elapsed.hours > 1 || elapsed.hours == 0;
  elapsed.hoursLabel = pluralHours ? TextView("Hours") : TextView("Hour");
  elapsed.minutesLabel = elapsed.minutes == 1 ? TextView("Minute") : TextView("Minutes");
  return elapsed;
}

}  // namespace kestrel
