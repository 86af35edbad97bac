#include <gtest/gtest.h>

#include "platform/windows/host.h"

namespace kestrel {
namespace platform {
namespace {

TEST(SpeakerTest, TheReportsToneAndItsWait) {
  EXPECT_EQ(toneHertz(), 800u);  // 1193180 / 1492 = 799.7
  EXPECT_EQ(toneWaitMilliseconds(5, true), 275u);
  EXPECT_EQ(toneWaitMilliseconds(5, false), 0u);  // plain rows: no tone to let finish
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
