/*
 * Checks splitting at mixed and repeated blanks, and which words count as whole numbers.
 */
#include "platform/posix/screen/words.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

TEST(WordsTest, SplitsAtBlanks) {
  EXPECT_EQ(wordsOf("  25 80\t3  17\n"), (std::vector<std::string_view>{"25", "80", "3", "17"}));
  EXPECT_TRUE(wordsOf(" \n").empty());
}

TEST(WordsTest, WholeNumbers) {
  EXPECT_EQ(wholeNumberOf("1234"), 1234);
  EXPECT_EQ(wholeNumberOf("-5"), -5);
  EXPECT_EQ(wholeNumberOf("+7"), 7);
  // The twenty nines exceed even unsigned long long, so they are refused while the digits are
  // being gathered.
  for (std::string_view bad : {"", "-", "12a", "1.5", "99999999999999999999"}) {
    EXPECT_FALSE(wholeNumberOf(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
