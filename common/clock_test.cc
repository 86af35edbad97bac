/*
 * Checks the conversion of timer ticks to seconds at the counts where the rounded second changes,
 * and at the last count before midnight.
 */
#include "common/clock.h"

#include <gtest/gtest.h>

#include "common/extended_real.h"
#include "tests/support/extended_real_testing.h"

namespace kestrel {
namespace {

int32_t stampForTicks(uint32_t ticks) {
  HeldFailure held{FileError::kNone};
  return roundToInteger(secondsForTicks(ticks), held);
}

// 9 ticks are 0.494 s and give 0; 81 are 4.449 and give 4; 82 are 4.504 and give 5. The last nine
// counts of the day are past 86399.5, so a stamp can be 86400.
TEST(ClockTest, TickCountsRoundToWholeSeconds) {
  for (uint32_t ticks = 0; ticks <= 9; ++ticks) EXPECT_EQ(stampForTicks(ticks), 0) << ticks;
  EXPECT_EQ(stampForTicks(81), 4);
  for (uint32_t ticks = 82; ticks <= 100; ++ticks) EXPECT_EQ(stampForTicks(ticks), 5) << ticks;
  EXPECT_EQ(stampForTicks(101), 6);
  EXPECT_EQ(stampForTicks(1573030), 86399);
  for (uint32_t ticks = 1573031; ticks <= 1573039; ++ticks) {
    EXPECT_EQ(stampForTicks(ticks), 86400) << ticks;
  }
}

TEST(ClockTest, LargestCountIsJustBeforeMidnight) {
  EXPECT_NEAR(approximately(secondsForTicks(1573039)), 86399.943, 0.001);
}

}  // namespace
}  // namespace kestrel
