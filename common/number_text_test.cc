/*
 * Checks both directions between numbers and text: formatNumber, which writes a sign byte, digits
 * and a closing blank, and toNumber, which reads as much of the start of a text as makes a number.
 * Written text is compared byte for byte through the format helper. Read values are compared
 * exactly, except at far scales, where a small relative error is allowed.
 */
#include "common/number_text.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/extended_real_testing.h"
#include "tests/support/text_views.h"

namespace kestrel {
namespace {

// For finite values: on failure formatNumber returns before it sets the length. The bytes have no
// closing zero, so the length decides where the string ends.
std::string format(Real value) {
  NumberText text;
  EXPECT_EQ(formatNumber(value, text), FileError::kNone);
  return std::string(text.bytes, text.length);
}

// 999999999999999 is 10^15 - 1, the last whole number on the plain path. INT32_MIN is negated as a
// Real, where 2147483648 fits.
TEST(NumberTextTest, WholeNumbersArePlainDigitsBetweenSignAndBlank) {
  EXPECT_EQ(format(0), " 0 ");
  EXPECT_EQ(format(5), " 5 ");
  EXPECT_EQ(format(86399), " 86399 ");
  EXPECT_EQ(format(86400), " 86400 ");
  EXPECT_EQ(format(INT32_MIN), "-2147483648 ");
  EXPECT_EQ(format(100000), " 100000 ");
  EXPECT_EQ(format(real("999999999999999")), " 999999999999999 ");
}

// 1234567890123456 is scaled to 123456789012345.6 and rounds up to end in 346. Below 1, the point
// form needs digits plus the negated exponent to stay within 16: 2/3 has 15 + 1, but
// 1.23456789012345e-5 has 15 + 5 and takes an exponent.
TEST(NumberTextTest, OtherNumbersKeepFifteenSignificantDigits) {
  EXPECT_EQ(format(real("1.5")), " 1.5 ");
  EXPECT_EQ(format(real("-0.25")), "-.25 ");
  EXPECT_EQ(format(real("1e20")), " 1E+20 ");
  EXPECT_EQ(format(real("1e15")), " 1E+15 ");
  EXPECT_EQ(format(real("1234567890123456")), " 1.23456789012346E+15 ");
  EXPECT_EQ(format(Real(2) / Real(3)), " .666666666666667 ");
  EXPECT_EQ(format(real("1e-20")), " 1E-20 ");
  EXPECT_EQ(format(real("1.23456789012345e-5")),
            " 1.23456789012345E-05 ");  // an exponent of two digits
}

TEST(NumberTextTest, ValuesWithoutDigitsFail) {
  NumberText text;
  EXPECT_EQ(formatNumber(Real(1) / Real(0), text), FileError::kOverflow);
  EXPECT_EQ(formatNumber(Real(0) / Real(0), text), FileError::kOverflow);
}

// What toNumber returns, with the text's sign, once the order of magnitude reaches 4933.
const Real kTwoTo127 = Real::fromBits(0x407E, 1ull << 63);

// ---- toNumber -------------------------------------------------------------------

TEST(ToNumberTest, DecimalTexts) {
  const struct {
    std::string text;
    Real value;
  } cases[] = {
      {"36000 ", 36000},
      {" \t\n 42", 42},
      {"123abc", 123},
      {"abc", 0},
      {"", 0},
      {"-100", -100},
      {"- 5", 0},
      {"5 6", 5},
      {"1,5", 1},
      {"00012.50", real("12.5")},
      {"1E3", 1000},
      {"1.5D2", 150},
      {"2d-1", real("0.2")},
      {"  +2.5e-1", real("0.25")},
      {"1e", 1},
      {"1E+", 1},
      {"E5", 0},
      {".5", real("0.5")},
      {"1.2.3", real("1.2")},
      {"0.001", real("0.001")},
      {"1234567890123456789012345", real("1.23456789012345678e24")},
      {"1234567890123456789999", real("1.23456789012345678e21")},  // cut at 18 digits, not rounded
      {"123456789012345678901.5", real("1.23456789012345678e20")},
      {"0.1234567890123456789", real("0.123456789012345678")},
      {"1E5000", kTwoTo127},
      {"-1E5000", -kTwoTo127},
      {"0E5000", 0},
      {"000.000E9999", 0},
      {"1E4932", kTwoTo127},  // in range for a real, but 4933 orders of magnitude
      {"99999E99999", kTwoTo127},
      {"1E-5000", 0},
      {"1E-4934", 0},
      {"1E-99999", 0},
      {"0." + std::string(4933, '0') + "1", 0},
  };
  for (const auto& c : cases) {
    // Exact comparison works here because significands below 10^18 and the powers used are exact,
    // leaving one rounding.
    EXPECT_EQ(toNumber(view(c.text)), c.value) << c.text.substr(0, 40);
  }
}

// Far from 1 the power of ten is a product of several rounded powers.
TEST(ToNumberTest, FarScalesComeCloseToTheDecimalValue) {
  // 1e-4933 needs a divisor beyond the range, so it is divided by 10 first and then by 10^4932.
  const struct {
    std::string text;
    Real value;
  } cases[] = {
      {"0." + std::string(29, '0') + "1", real("1e-30")},
      {"0." + std::string(4931, '0') + "1", real("1e-4932")},
      {"0." + std::string(4932, '0') + "1", real("1e-4933")},
      {"0.1E-4932", real("1e-4933")},
      {"1E4931", real("1e4931")},
      {"999999999999999999E4914", real("9.99999999999999999e4931")},
      {"-12345678901234567890E-4950", real("-1.2345678901234567e-4931")},
  };
  for (const auto& c : cases) {
    Real value = toNumber(view(c.text));
    // The quotient makes the tolerance relative; a plain difference this close to zero would
    // accept a result of 0.
    EXPECT_NEAR(approximately(value / c.value), 1.0, 1e-15) << c.text.substr(0, 40);
  }
}

// The limit is on the value, not the digit count: &H0000FFFF is 65535 - 65536 = -1, while &H10000
// exceeds 16 bits and gives 0. A sign in front leads to the decimal path, which finds no digit
// before the ampersand.
TEST(ToNumberTest, AmpersandTextsAreSixteenBitWholeNumbers) {
  const struct {
    std::string text;
    Real value;
  } cases[] = {
      {"&HFFFF", -1},
      {"&hff", 255},
      {"&H7FFF", 32767},
      {"&H8000", -32768},
      {"&H0000FFFF", -1},
      {"&H10000", 0},
      {"&HG", 0},
      {"&H1g", 1},
      {"&O17", 15},
      {"&q17", 15},
      {"&17", 15},
      {"&7", 7},
      {"&8", 0},
      {"&178", 15},
      {"&B101", 5},
      {"&b102", 2},
      {"&B", 0},
      {"&", 0},
      {" &H10", 16},
      {"-&H10", 0},
      {"&B" + std::string(16, '1'), -1},
      {"&B1" + std::string(16, '0'), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toNumber(view(c.text)), c.value) << c.text;
  }
}

}  // namespace
}  // namespace kestrel
