#include "bkreport/elapsed_time.h"

#include <stdint.h>

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/number_text.h"
#include "tests/support/extended_real_testing.h"
#include "tests/support/text_views.h"
#include "tests/support/x87_reference.h"

namespace kestrel {
namespace {

// ---- splitIntoHoursAndMinutes ---------------------------------------------------

// The rule in whole seconds, worked out apart from the code's reals: the hours rounded
// down, the seconds left over to the nearest minute. Away from the half minutes, where
// no rounding of a real can change the nearest minute, that is the whole of it.
HoursAndMinutes inWholeSeconds(int64_t seconds) {
  int64_t hours = seconds / 3600;
  int64_t rest = seconds % 3600;
  if (rest < 0) {
    --hours;
    rest += 3600;
  }
  return HoursAndMinutes{static_cast<int32_t>(hours), static_cast<int32_t>((rest + 30) / 60)};
}

bool atHalfMinute(int64_t seconds) { return (seconds % 60 + 60) % 60 == 30; }

// Every second of two days either way, and a spread of seconds over the whole range
// with their neighbours.
std::vector<int32_t> secondsToTry() {
  std::vector<int32_t> all;
  for (int32_t seconds = -2 * 86400; seconds <= 2 * 86400; ++seconds) all.push_back(seconds);
  for (int64_t start = INT32_MIN; start <= INT32_MAX; start += 104729) {
    for (int64_t near = start - 1; near <= start + 1; ++near) {
      if (near >= INT32_MIN && near <= INT32_MAX) all.push_back(static_cast<int32_t>(near));
    }
  }
  for (int32_t edge : {INT32_MIN, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX}) all.push_back(edge);
  return all;
}

// A half minute, the rest of an hour whole minutes and 30 s, at every place of the range.
std::vector<int32_t> halfMinutesToTry() {
  std::vector<int32_t> all;
  for (int64_t seconds = -2 * 86400 + 30; seconds <= 2 * 86400; seconds += 60) {
    all.push_back(static_cast<int32_t>(seconds));
  }
  for (int64_t start = INT32_MIN + 60; start <= INT32_MAX - 60; start += 104729) {
    const int64_t minuteStart = start - (start % 60 + 60) % 60;
    all.push_back(static_cast<int32_t>(minuteStart + 30));
  }
  for (int32_t far : {-1000000030, 1000000030, 3600 * 596523 + 30}) all.push_back(far);
  return all;
}

std::string shown(int32_t seconds, const HoursAndMinutes& split, const std::string& expected) {
  return std::to_string(seconds) + " s gave " + std::to_string(split.hours) + " h " +
         std::to_string(split.minutes) + " min, not " + expected;
}

std::string shown(const HoursAndMinutes& split) {
  return std::to_string(split.hours) + " h " + std::to_string(split.minutes) + " min";
}

TEST(HoursAndMinutesTest, AwayFromHalfMinutesTheRestGoesToTheNearestMinute) {
  int disagreements = 0;
  for (int32_t seconds : secondsToTry()) {
    if (atHalfMinute(seconds)) continue;
    const HoursAndMinutes split = splitIntoHoursAndMinutes(seconds);
    const HoursAndMinutes expected = inWholeSeconds(seconds);
    if (split.hours != expected.hours || split.minutes != expected.minutes) {
      if (++disagreements <= 5) ADD_FAILURE() << shown(seconds, split, shown(expected));
    }
  }
  EXPECT_EQ(disagreements, 0);
}

// Which of the two the rounding of the reals decides; it is one of them, the hours
// rounded down all the same.
TEST(HoursAndMinutesTest, AHalfMinuteGoesToTheMinuteBelowOrAbove) {
  int disagreements = 0;
  for (int32_t seconds : halfMinutesToTry()) {
    const HoursAndMinutes split = splitIntoHoursAndMinutes(seconds);
    const HoursAndMinutes below = inWholeSeconds(seconds - 1);  // its rest rounds down
    const bool either = split.minutes == below.minutes || split.minutes == below.minutes + 1;
    if (split.hours != below.hours || !either) {
      if (++disagreements <= 5) {
        ADD_FAILURE() << shown(seconds, split, shown(below) + " or a minute more");
      }
    }
  }
  EXPECT_EQ(disagreements, 0);
}

// The machine's own x87 works the steps out in its 80-bit reals: q = seconds / 3600,
// hours = floor q, minutes = (q - hours) x 60 to the nearest whole number, halves to
// even. The software reals must give what it gives, at every half minute too.
TEST(HoursAndMinutesTest, HalfMinutesGoWhereTheX87TakesThem) {
#if KESTREL_HAS_X87
  int disagreements = 0;
  for (const std::vector<int32_t>& each : {halfMinutesToTry(), secondsToTry()}) {
    for (int32_t seconds : each) {
      const X87 q = static_cast<X87>(seconds) / 3600;
      const X87 hours = floorl(q);
      const X87 minutes = nearbyintl((q - hours) * 60);
      const HoursAndMinutes split = splitIntoHoursAndMinutes(seconds);
      if (split.hours != static_cast<int32_t>(hours) ||
          split.minutes != static_cast<int32_t>(minutes)) {
        if (++disagreements <= 5) {
          ADD_FAILURE() << shown(
              seconds, split, shown({static_cast<int32_t>(hours), static_cast<int32_t>(minutes)}));
        }
      }
    }
  }
  EXPECT_EQ(disagreements, 0);
#else
  GTEST_SKIP() << "no x87 on this machine to work the reals out with";
#endif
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
