#include "common/number_text.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kestrel
