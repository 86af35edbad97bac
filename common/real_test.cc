#include "common/real.h"

#include <limits>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(RoundToIntegerTest, NearestWithHalvesToEven) {
  const struct {
    long double value;
    int32_t expected;
  } cases[] = {
      {2.5L, 2},          {3.5L, 4},          {-2.5L, -2},        {-3.5L, -4},
      {0.4999999L, 0},    {4.504L, 5},        {5.493L, 5},        {86399.5L, 86400},
      {86400.4L, 86400},  {-0.5L, 0},         {2147483647.4L, 2147483647},
      {-2147483648.5L, INT32_MIN},            {1e-4000L, 0},
  };
  for (const auto& c : cases) {
    HeldFailure held{FileError::kNone};
    EXPECT_EQ(roundToInteger(c.value, held), c.expected) << static_cast<double>(c.value);
    EXPECT_EQ(held.code, FileError::kNone);
  }
}

TEST(RoundToIntegerTest, OutOfRangeIsHeldUntilTheNextFailure) {
  const long double outside[] = {2147483647.5L, -2147483649.0L, 1e30L,
                                 std::numeric_limits<long double>::infinity(),
                                 std::numeric_limits<long double>::quiet_NaN()};
  for (long double value : outside) {
    HeldFailure held{FileError::kNone};
    roundToInteger(value, held);
    EXPECT_EQ(held.code, FileError::kOverflow);
    EXPECT_EQ(held.report(FileError::kNone), FileError::kNone) << "no failure, nothing reported";
    EXPECT_EQ(held.report(FileError::kFileNotFound), FileError::kOverflow);
    EXPECT_EQ(held.report(FileError::kFileNotFound), FileError::kFileNotFound);
  }
}

TEST(FloorOfTest, RoundsDownAlsoBelowZero) {
  EXPECT_EQ(floorOf(-31.5277L), -32.0L);
  EXPECT_EQ(floorOf(2.999L), 2.0L);
  EXPECT_EQ(floorOf(-3.0L), -3.0L);
  EXPECT_EQ(floorOf(0.5L), 0.0L);
}

}  // namespace
}  // namespace kestrel
