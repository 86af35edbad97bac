#include "platform/windows/speaker.h"

#include <gtest/gtest.h>

#include "platform/windows/clock.h"

namespace kestrel {
namespace platform {
namespace {

TEST(SpeakerTest, TheReportsToneAndItsWait) {
  EXPECT_EQ(toneHertz(), 800u);  // 1193180 / 1492 = 799.7
  EXPECT_EQ(toneWaitMilliseconds(5, true), 275u);
  EXPECT_EQ(toneWaitMilliseconds(5, false), 0u);  // plain rows: no tone to let finish
}

TEST(ClockTest, LocalTimeAsBiosTicks) {
  EXPECT_EQ(ticksForLocalTime(0, 0, 0, 0), 0u);
  EXPECT_EQ(ticksForLocalTime(1, 0, 0, 0), 65543u);  // 3600 s at 18.2065 a second
  EXPECT_EQ(ticksForLocalTime(23, 59, 59, 999), 1573039u);
  EXPECT_EQ(ticksForLocalTime(23, 59, 60, 500), 1573039u);  // a leap second stays inside
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
