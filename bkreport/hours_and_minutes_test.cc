#include "bkreport/hours_and_minutes.h"

#include <stdint.h>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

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
  const int32_t seconds[] = {INT32_MIN, INT32_MIN + 1, -113500, 2147483647, 2147483646,
                             1000000030, -1000000030, 123456789, 3600 * 596523 + 30};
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
      {30, 0, 0},    {90, 0, 2},     {150, 0, 2},  {270, 0, 4},     {1890, 0, 31},
      {3630, 1, 0},  {3870, 1, 5},   {7230, 2, 1}, {43230, 12, 0},  {3570, 0, 60},
      {7199, 1, 60}, {86399, 23, 60}, {-113500, -32, 28},
  };
  for (const auto& c : cases) {
    HoursAndMinutes split = splitIntoHoursAndMinutes(c.seconds);
    EXPECT_EQ(split.hours, c.hours) << c.seconds;
    EXPECT_EQ(split.minutes, c.minutes) << c.seconds;
  }
}

}  // namespace
}  // namespace kestrel
