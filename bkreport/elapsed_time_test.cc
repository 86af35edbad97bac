#include "bkreport/elapsed_time.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/extended_real_testing.h"
#include "common/number_text.h"
#include "tests/support/text_views.h"

namespace kestrel {
namespace {

const Real kTwoTo127 = Real::fromBits(0x407E, 1ull << 63);

// ---- elapsedTimeSince -----------------------------------------------------------

struct Elapsed {
  int32_t hours;
  int32_t minutes;
  const char* hoursLabel;
  const char* minutesLabel;
};

void expectElapsed(Real stamp, int32_t now, const Elapsed& expected) {
  HeldFailure held{FileError::kNone};
  ElapsedTime elapsed = elapsedTimeSince(stamp, now, held);
  std::string where =
      "stamp " + testing::PrintToString(stamp) + " clock " + std::to_string(now);
  EXPECT_EQ(elapsed.span.hours, expected.hours) << where;
  EXPECT_EQ(elapsed.span.minutes, expected.minutes) << where;
  EXPECT_EQ(str(elapsed.hoursLabel), expected.hoursLabel) << where;
  EXPECT_EQ(str(elapsed.minutesLabel), expected.minutesLabel) << where;
  EXPECT_EQ(held.code, FileError::kNone) << where;
}

TEST(ElapsedTimeTest, SecondsGiveWholeHoursAndUncarriedMinutes) {
  const struct {
    int32_t seconds;
    Elapsed expected;
  } cases[] = {
      {0, {0, 0, "Hours", "Minutes"}},
      {29, {0, 0, "Hours", "Minutes"}},
      {31, {0, 1, "Hours", "Minute"}},
      {60, {0, 1, "Hours", "Minute"}},
      {89, {0, 1, "Hours", "Minute"}},
      {3569, {0, 59, "Hours", "Minutes"}},
      // Half minutes: the rounding of the division decides.
      {30, {0, 0, "Hours", "Minutes"}},
      {90, {0, 2, "Hours", "Minutes"}},
      {150, {0, 2, "Hours", "Minutes"}},
      {270, {0, 4, "Hours", "Minutes"}},
      {1890, {0, 31, "Hours", "Minutes"}},
      {3630, {1, 0, "Hour", "Minutes"}},
      {3870, {1, 5, "Hour", "Minutes"}},
      {7230, {2, 1, "Hours", "Minute"}},
      {43230, {12, 0, "Hours", "Minutes"}},
      // Just short of a whole hour.
      {3570, {0, 60, "Hours", "Minutes"}},
      {7199, {1, 60, "Hour", "Minutes"}},
      {86399, {23, 60, "Hours", "Minutes"}},
  };
  for (const auto& c : cases) expectElapsed(0, c.seconds, c.expected);
}

TEST(ElapsedTimeTest, StampAgainstClock) {
  const struct {
    Real stamp;
    int32_t now;
    Elapsed expected;
  } cases[] = {
      {43200, 46800, {1, 0, "Hour", "Minutes"}},
      {86000, 400, {0, 13, "Hours", "Minutes"}},  // across midnight: 800 s
      {50000, 50000, {0, 0, "Hours", "Minutes"}},
      {0, 86400, {24, 0, "Hours", "Minutes"}},
      {86400, 5, {0, 0, "Hours", "Minutes"}},  // 5 s
      {86400, 65, {0, 1, "Hours", "Minute"}},  // 65 s
      {-100, 3500, {1, 0, "Hour", "Minutes"}},
      {200000, 100, {-32, 28, "Hour", "Minutes"}},  // -113500 s: floor, not truncation
  };
  for (const auto& c : cases) expectElapsed(c.stamp, c.now, c.expected);
}

// Eighteen digits just below a half: the difference rounds to the half, and the half to
// the even second, as the x87 has it (a CPU with wider reals went on to a minute more).
TEST(ElapsedTimeTest, StampJustBelowAHalfRoundsAsTheX87Does) {
  Real stamp = toNumber(TextView(" 0.499999999999999991 "));
  expectElapsed(stamp, 6 * 3600 + 31, {6, 0, "Hours", "Minutes"});
}

// The store holds -2147483648, the x87's integer indefinite, and the steps go on from
// it: -596524 hours (rounded down), and the 2752 s above them make 46 minutes.
TEST(ElapsedTimeTest, DifferenceBeyondThirtyTwoBitsIsHeldAndTheStepsGoOn) {
  const Real stamps[] = {real("1e30"), real("-1e30"), kTwoTo127};
  for (Real stamp : stamps) {
    const std::string shown = testing::PrintToString(stamp);
    HeldFailure held{FileError::kNone};
    ElapsedTime elapsed = elapsedTimeSince(stamp, 100, held);
    EXPECT_EQ(held.code, FileError::kOverflow) << shown;
    EXPECT_EQ(elapsed.span.hours, -596524) << shown;
    EXPECT_EQ(elapsed.span.minutes, 46) << shown;
    EXPECT_EQ(str(elapsed.hoursLabel), "Hour") << shown;
    EXPECT_EQ(str(elapsed.minutesLabel), "Minutes") << shown;
  }
}

}  // namespace
}  // namespace kestrel
