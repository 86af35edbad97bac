#include "platform/hosted/run/time_of_day.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

TEST(TimeOfDayTest, TheMomentBecomesTheTimersCount) {
  constexpr uint64_t kSecond = 1000000000;
  EXPECT_EQ(ticksForTimeOfDay(0), 0u);
  EXPECT_EQ(ticksForTimeOfDay(5 * kSecond), 91u);        // 5 x 18.2065 = 91.03
  EXPECT_EQ(ticksForTimeOfDay(3600 * kSecond), 65543u);  // an hour
  EXPECT_EQ(ticksForTimeOfDay(86399 * kSecond), 1573021u);
  EXPECT_EQ(ticksForTimeOfDay(86399 * kSecond + 999999999), 1573039u);
  // A leap second must not reach the count at which the BIOS starts again.
  EXPECT_EQ(ticksForTimeOfDay(86400 * kSecond + 500000000), 1573039u);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
