/*
 * Checks rounding to a 32-bit integer, the failure held when a value does not fit, and rounding
 * down. Each rounding case starts with a fresh HeldFailure, so an overflow cannot carry over into
 * the next.
 */
#include "common/real.h"

#include <gtest/gtest.h>

#include "tests/support/extended_real_testing.h"

namespace kestrel {
namespace {

TEST(RoundToIntegerTest, NearestWithHalvesToEven) {
  const struct {
    Real value;
    int32_t expected;
  } cases[] = {
      {real("2.5"), 2},          {real("3.5"), 4},          {real("-2.5"), -2},
      {real("-3.5"), -4},        {real("0.4999999"), 0},    {real("4.504"), 5},
      {real("5.493"), 5},        {real("86399.5"), 86400},  {real("86400.4"), 86400},
      {real("-0.5"), 0},         {real("2147483647.4"), 2147483647},
      {real("-2147483648.5"), INT32_MIN},                   {real("1e-4000"), 0},
  };
  for (const auto& c : cases) {
    HeldFailure held{FileError::kNone};
    EXPECT_EQ(roundToInteger(c.value, held), c.expected) << testing::PrintToString(c.value);
    EXPECT_EQ(held.code, FileError::kNone);
  }
}

TEST(RoundToIntegerTest, OutOfRangeIsHeldUntilTheNextFailure) {
  // The range applies after rounding: 2147483647.5 goes to the even 2147483648 and no longer fits,
  // while 2147483647.4 still does.
  const Real outside[] = {real("2147483647.5"), real("-2147483649"), real("1e30"),
                          Real(1) / Real(0), Real(0) / Real(0)};
  for (Real value : outside) {
    HeldFailure held{FileError::kNone};
    roundToInteger(value, held);
    EXPECT_EQ(held.code, FileError::kOverflow);
    EXPECT_EQ(held.report(FileError::kNone), FileError::kNone) << "no failure, nothing reported";
    // The first failure reported is replaced by the held code and uses it up, so the same call
    // repeated gives its own argument.
    EXPECT_EQ(held.report(FileError::kFileNotFound), FileError::kOverflow);
    EXPECT_EQ(held.report(FileError::kFileNotFound), FileError::kFileNotFound);
  }
}

TEST(FloorOfTest, RoundsDownAlsoBelowZero) {
  // Merely dropping the fraction would give -31.
  EXPECT_EQ(floorOf(real("-31.5277")), Real(-32));
  EXPECT_EQ(floorOf(real("2.999")), Real(2));
  EXPECT_EQ(floorOf(Real(-3)), Real(-3));
  EXPECT_EQ(floorOf(real("0.5")), Real(0));
}

}  // namespace
}  // namespace kestrel
