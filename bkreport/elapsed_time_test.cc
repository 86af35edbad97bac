#include "bkreport/elapsed_time.h"

#include <stdint.h>

#include <string>

#include <gtest/gtest.h>

#include "common/number_text.h"
#include "tests/support/extended_real_testing.h"
#include "tests/support/text_views.h"

namespace kestrel {
namespace {

// ---- splitIntoHoursAndMinutes ---------------------------------------------------

using Wide = unsigned __int128;

// value / 2^shift to the nearest whole number, halves to even.
Wide nearestWhole(Wide value, int shift) {
  if (shift == 0) return value;
  const Wide whole = value >> shift;
  const Wide rest = value - (whole << shift);
  const Wide half = Wide{1} << (shift - 1);
  return rest > half || (rest == half && (whole & 1) != 0) ? whole + 1 : whole;
}

// The same value cut to its 64 leading bits, rounded halves to even.
Wide toSixtyFourBits(Wide value) {
  int excess = -64;
  for (Wide rest = value; rest != 0; rest >>= 1) ++excess;
  return excess <= 0 ? value : nearestWhole(value, excess) << excess;
}

// The split worked out exactly, in whole numbers scaled by a power of two, with each
// rounding of the extended reals made by hand: q = seconds / 3600 rounded to 64 bits;
// q less its floor, exact for q above 0 and rounded to 64 bits below; that times 60
// rounded to 64 bits; and that to the nearest minute.
HoursAndMinutes exactly(int32_t seconds) {
  if (seconds == 0) return {0, 0};
  const Wide magnitude = static_cast<Wide>(seconds < 0 ? -static_cast<int64_t>(seconds) : seconds);
  int scale = 0;  // q = Q / 2^scale, with Q of 64 bits
  while (((magnitude << scale) / 3600) >> 63 == 0) ++scale;
  const Wide dividend = magnitude << scale;
  Wide q = dividend / 3600;
  const Wide twiceRest = 2 * (dividend % 3600);
  if (twiceRest > 3600 || (twiceRest == 3600 && (q & 1) != 0)) ++q;

  const Wide one = Wide{1} << scale;
  Wide whole = q >> scale;
  Wide fraction = q - (whole << scale);
  int64_t hours = static_cast<int64_t>(whole);
  if (seconds < 0) {  // the floor lies below: the fraction is what is left up to q
    hours = -hours;
    if (fraction != 0) {
      --hours;
      fraction = toSixtyFourBits(one - fraction);
    }
  }
  const Wide minutes = nearestWhole(toSixtyFourBits(60 * fraction), scale);
  return HoursAndMinutes{static_cast<int32_t>(hours), static_cast<int32_t>(minutes)};
}

// Away from the half minutes, the rule in whole seconds: hours rounded down, the
// remainder to the nearest minute.
HoursAndMinutes inWholeSeconds(int32_t seconds) {
  int64_t hours = seconds / 3600;
  int64_t rest = seconds % 3600;
  if (rest < 0) {
    --hours;
    rest += 3600;
  }
  return HoursAndMinutes{static_cast<int32_t>(hours), static_cast<int32_t>((rest + 30) / 60)};
}

TEST(HoursAndMinutesTest, AgreesWithExactArithmeticForEveryElapsedTimeOfTwoDays) {
  int disagreements = 0;
  for (int32_t seconds = -2 * 86400; seconds <= 2 * 86400; ++seconds) {
    HoursAndMinutes split = splitIntoHoursAndMinutes(seconds);
    HoursAndMinutes expected = exactly(seconds);
    HoursAndMinutes plain = inWholeSeconds(seconds);
    bool halfMinute = (seconds % 60 + 60) % 60 == 30;
    if (split.hours != expected.hours || split.minutes != expected.minutes ||
        (!halfMinute && (split.hours != plain.hours || split.minutes != plain.minutes))) {
      if (++disagreements <= 5) ADD_FAILURE() << seconds << " s";
    }
  }
  EXPECT_EQ(disagreements, 0);
}

TEST(HoursAndMinutesTest, AgreesWithExactArithmeticAtHalfMinutesAcrossTheWholeRange) {
  int disagreements = 0;
  for (int64_t start = INT32_MIN; start <= INT32_MAX - 60; start += 104729) {
    int32_t seconds = static_cast<int32_t>(start - start % 60 + 30);
    HoursAndMinutes split = splitIntoHoursAndMinutes(seconds);
    HoursAndMinutes expected = exactly(seconds);
    if (split.hours != expected.hours || split.minutes != expected.minutes) {
      if (++disagreements <= 5) ADD_FAILURE() << seconds << " s";
    }
  }
  EXPECT_EQ(disagreements, 0);
}

TEST(HoursAndMinutesTest, AgreesWithExactArithmeticFarOutside) {
  const int32_t seconds[] = {INT32_MIN,  INT32_MIN + 1, -113500,   2147483647,        2147483646,
                             1000000030, -1000000030,   123456789, 3600 * 596523 + 30};
  for (int32_t s : seconds) {
    HoursAndMinutes split = splitIntoHoursAndMinutes(s);
    HoursAndMinutes expected = exactly(s);
    EXPECT_EQ(split.hours, expected.hours) << s;
    EXPECT_EQ(split.minutes, expected.minutes) << s;
  }
}

TEST(HoursAndMinutesTest, HalfMinutesGoWhereTheLastBitTakesThem) {
  const struct {
    int32_t seconds;
    int32_t hours, minutes;
  } cases[] = {
      {30, 0, 0},    {90, 0, 2},      {150, 0, 2},        {270, 0, 4},    {1890, 0, 31},
      {3630, 1, 0},  {3870, 1, 5},    {7230, 2, 1},       {43230, 12, 0}, {3570, 0, 60},
      {7199, 1, 60}, {86399, 23, 60}, {-113500, -32, 28},
  };
  for (const auto& c : cases) {
    HoursAndMinutes split = splitIntoHoursAndMinutes(c.seconds);
    EXPECT_EQ(split.hours, c.hours) << c.seconds;
    EXPECT_EQ(split.minutes, c.minutes) << c.seconds;
  }
}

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
  std::string where = "stamp " + testing::PrintToString(stamp) + " clock " + std::to_string(now);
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
      {86340, 30, {0, 2, "Hours", "Minutes"}},  // 23:59:00 to 00:00:30: 90 s; 89 s is a minute less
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
