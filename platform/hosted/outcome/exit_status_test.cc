/*
 * Checks that status text is read strictly, up to both ends of the 32-bit range, and that a line
 * is worded only for a status other than 0.
 */
#include "platform/hosted/outcome/exit_status.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

// 2147483648 has ten digits and fails on range, while 99999999999 has eleven and fails on length
// before any digit is read.
TEST(BatchStatusTest, AWholeNumberAsTheShellGivesIt) {
  const struct {
    const char* value;
    std::optional<int32_t> status;
  } cases[] = {
      {"", std::nullopt},
      {"0", 0},
      {"1", 1},
      {"127", 127},
      {"255", 255},
      {"-1073741819", -1073741819},  // %ERRORLEVEL% of a crashed Windows program
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"99999999999", std::nullopt},
      {"-", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"0x1", std::nullopt},
      {"%ERRORLEVEL%", std::nullopt},  // left unexpanded
  };
  // The value is streamed so that a failure names its case.
  for (const auto& c : cases) EXPECT_EQ(batchStatusOf(c.value), c.status) << c.value;
}

// A missing status and 0 both give no line.
TEST(BatchStatusTest, ALineOnlyForAFailure) {
  EXPECT_EQ(batchStatusLine(std::nullopt), "");
  EXPECT_EQ(batchStatusLine(0), "");
  EXPECT_EQ(batchStatusLine(1), "The batch file ended with status 1.\n");
  EXPECT_EQ(batchStatusLine(-1), "The batch file ended with status -1.\n");
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
