#include "bkreport/hours_and_minutes.h"

#include <stdint.h>

#include <cmath>

#include <gtest/gtest.h>

namespace kestrel {
namespace {

#if defined(__x86_64__) || defined(__i386__)

// The same steps in this machine's own extended reals: the x87 is the reference, and
// only an x86 has one.
HoursAndMinutes withTheFpu(int32_t seconds) {
  long double q = seconds / 3600.0L;
  long double hours = std::floor(q);
  long double x = (q - hours) * 60;
  return HoursAndMinutes{static_cast<int32_t>(hours), static_cast<int32_t>(std::nearbyint(x))};
}

TEST(HoursAndMinutesTest, AgreesWithExtendedRealsForEveryElapsedTimeOfTwoDays) {
  int disagreements = 0;
  for (int32_t seconds = -2 * 86400; seconds <= 2 * 86400; ++seconds) {
    HoursAndMinutes exact = splitIntoHoursAndMinutes(seconds);
    HoursAndMinutes fpu = withTheFpu(seconds);
    if (exact.hours != fpu.hours || exact.minutes != fpu.minutes) {
      if (++disagreements <= 5) ADD_FAILURE() << seconds << " s";
    }
  }
  EXPECT_EQ(disagreements, 0);
}

TEST(HoursAndMinutesTest, AgreesWithExtendedRealsAtHalfMinutesAcrossTheWholeRange) {
  int disagreements = 0;
  for (int64_t start = INT32_MIN; start <= INT32_MAX - 60; start += 104729) {
    int32_t seconds = static_cast<int32_t>(start - start % 60 + 30);
    HoursAndMinutes exact = splitIntoHoursAndMinutes(seconds);
    HoursAndMinutes fpu = withTheFpu(seconds);
    if (exact.hours != fpu.hours || exact.minutes != fpu.minutes) {
      if (++disagreements <= 5) ADD_FAILURE() << seconds << " s";
    }
  }
  EXPECT_EQ(disagreements, 0);
}

TEST(HoursAndMinutesTest, AgreesWithExtendedRealsFarOutside) {
  const int32_t seconds[] = {INT32_MIN, INT32_MIN + 1, -113500, 2147483647, 2147483646,
                             1000000030, -1000000030, 123456789, 3600 * 596523 + 30};
  for (int32_t s : seconds) {
    HoursAndMinutes exact = splitIntoHoursAndMinutes(s);
    HoursAndMinutes fpu = withTheFpu(s);
    EXPECT_EQ(exact.hours, fpu.hours) << s;
    EXPECT_EQ(exact.minutes, fpu.minutes) << s;
  }
}

#else

TEST(HoursAndMinutesTest, AgreesWithExtendedReals) {
  GTEST_SKIP() << "no x87 on this machine to compare with";
}

#endif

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
