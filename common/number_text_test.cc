#include "common/number_text.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/text_views.h"

namespace kestrel {
namespace {

std::string format(long double value) {
  NumberText text;
  EXPECT_EQ(formatNumber(value, text), FileError::kNone);
  return std::string(text.bytes, text.length);
}

TEST(NumberTextTest, WholeNumbersArePlainDigitsBetweenSignAndBlank) {
  EXPECT_EQ(format(0), " 0 ");
  EXPECT_EQ(format(5), " 5 ");
  EXPECT_EQ(format(86399), " 86399 ");
  EXPECT_EQ(format(86400), " 86400 ");
  EXPECT_EQ(format(-2147483648.0L), "-2147483648 ");
  EXPECT_EQ(format(100000), " 100000 ");
  EXPECT_EQ(format(999999999999999.0L), " 999999999999999 ");
}

TEST(NumberTextTest, OtherNumbersKeepFifteenSignificantDigits) {
  EXPECT_EQ(format(1.5L), " 1.5 ");
  EXPECT_EQ(format(-0.25L), "-.25 ");
  EXPECT_EQ(format(1e20L), " 1E+20 ");
  EXPECT_EQ(format(1e15L), " 1E+15 ");
  EXPECT_EQ(format(1234567890123456.0L), " 1.23456789012346E+15 ");
  EXPECT_EQ(format(2.0L / 3.0L), " .666666666666667 ");
  EXPECT_EQ(format(1e-20L), " 1E-20 ");
}

TEST(NumberTextTest, ValuesWithoutDigitsFail) {
  NumberText text;
  EXPECT_EQ(formatNumber(std::numeric_limits<long double>::infinity(), text), FileError::kOverflow);
  EXPECT_EQ(formatNumber(std::numeric_limits<long double>::quiet_NaN(), text), FileError::kOverflow);
}

constexpr long double kTwoTo127 = 170141183460469231731687303715884105728.0L;

// ---- toNumber -------------------------------------------------------------------

TEST(ToNumberTest, DecimalTexts) {
  const struct {
    std::string text;
    long double value;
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
      {"00012.50", 12.5L},
      {"1E3", 1000},
      {"1.5D2", 150},
      {"2d-1", 0.2L},
      {"  +2.5e-1", 0.25L},
      {"1e", 1},
      {"1E+", 1},
      {"E5", 0},
      {".5", 0.5L},
      {"1.2.3", 1.2L},
      {"0.001", 0.001L},
      {"1234567890123456789012345", 1.23456789012345678e24L},
      {"1234567890123456789999", 1.23456789012345678e21L},  // cut at 18 digits, not rounded
      {"123456789012345678901.5", 1.23456789012345678e20L},
      {"0.1234567890123456789", 0.123456789012345678L},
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
    EXPECT_EQ(toNumber(view(c.text)), c.value) << c.text.substr(0, 40);
  }
}

// Far from 1 the power of ten is a product of several rounded powers.
TEST(ToNumberTest, FarScalesComeCloseToTheDecimalValue) {
  const struct {
    std::string text;
    long double value;
  } cases[] = {
      {"0." + std::string(29, '0') + "1", 1e-30L},
      {"0." + std::string(4931, '0') + "1", 1e-4932L},
      {"0." + std::string(4932, '0') + "1", 1e-4933L},
      {"0.1E-4932", 1e-4933L},
      {"1E4931", 1e4931L},
      {"999999999999999999E4914", 9.99999999999999999e4931L},
      {"-12345678901234567890E-4950", -1.2345678901234567e-4931L},
  };
  for (const auto& c : cases) {
    long double value = toNumber(view(c.text));
    EXPECT_NEAR(static_cast<double>(value / c.value), 1.0, 1e-15) << c.text.substr(0, 40);
  }
}

TEST(ToNumberTest, AmpersandTextsAreSixteenBitWholeNumbers) {
  const struct {
    std::string text;
    long double value;
  } cases[] = {
      {"&HFFFF", -1},      {"&hff", 255},        {"&H7FFF", 32767},  {"&H8000", -32768},
      {"&H0000FFFF", -1},  {"&H10000", 0},       {"&HG", 0},         {"&H1g", 1},
      {"&O17", 15},        {"&q17", 15},         {"&17", 15},        {"&7", 7},
      {"&8", 0},           {"&178", 15},         {"&B101", 5},       {"&b102", 2},
      {"&B", 0},           {"&", 0},             {" &H10", 16},      {"-&H10", 0},
      {"&B" + std::string(16, '1'), -1},          {"&B1" + std::string(16, '0'), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toNumber(view(c.text)), c.value) << c.text;
  }
}

}  // namespace
}  // namespace kestrel
