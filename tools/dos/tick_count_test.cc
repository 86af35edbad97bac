/*
 * Runs parseTickCount over accepted and refused strings, checking both its result and what the
 * target holds afterwards.
 */
#include "tools/dos/tick_count.h"

#include <string>

#include <gtest/gtest.h>

namespace kestrel {
namespace tools {
namespace {

TextView viewOf(const std::string& text) {
  return TextView(text.data(), static_cast<uint16_t>(text.size()));
}

TEST(TickCountTest, TakesDecimalCountsBelowADay) {
  const struct {
    std::string text;
    uint32_t ticks;
  } cases[] = {
      {"0", 0},
      {"65533", 65533},
      {"1573039", 1573039},
      {"0001234", 1234},
  };
  for (const auto& c : cases) {
    // No case expects 99, so a parse that returned true without storing a count would fail.
    uint32_t ticks = 99;
    ASSERT_TRUE(parseTickCount(viewOf(c.text), ticks)) << c.text;
    EXPECT_EQ(ticks, c.ticks) << c.text;
  }
}

TEST(TickCountTest, RefusesWhatIsNoCountOfTheDayAndKeepsTheTarget) {
  // 1573040 is the lowest count refused; 99999999999 is refused at its seventh digit, where the
  // count reaches 9999999, long before 32 bits could overflow.
  for (const std::string text : {"", "1573040", "99999999999", "12a", "-5", " 5", "+5"}) {
    uint32_t ticks = 7;
    EXPECT_FALSE(parseTickCount(viewOf(text), ticks)) << text;
    EXPECT_EQ(ticks, 7u) << text;
  }
}

}  // namespace
}  // namespace tools
}  // namespace kestrel
