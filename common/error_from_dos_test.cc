/*
 * Checks the mapping from DOS call results to error codes against tables of the numeric codes,
 * over the whole of both lookup tables and past the end of the first.
 */
#include "common/error_from_dos.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using platform::DosStatus;

TEST(ErrorFromDosTest, DosErrorsMapToTheirCodes) {
  // The last two entries, both 70, are for 32 and 33, which lie beyond the 32-entry table and are
  // handled apart.
  const uint8_t expected[34] = {51, 75, 53, 76, 67, 75, 51, 241, 7,  241, 241, 51,
                                51, 51, 68, 68, 75, 74, 53, 70,  68, 71,  51,  72,
                                51, 72, 72, 72, 27, 72, 72, 57,  70, 70};
  for (uint16_t number = 0; number < 34; ++number) {
    EXPECT_EQ(codeOf(fileErrorFor(DosStatus::dosError(number))), expected[number]) << number;
  }
  EXPECT_EQ(fileErrorFor(DosStatus::dosError(34)), FileError::kPathFileAccessError);
  EXPECT_EQ(fileErrorFor(DosStatus::dosError(0xFFFF)), FileError::kPathFileAccessError);
}

TEST(ErrorFromDosTest, CriticalErrorsMapByTheirLowFourBits) {
  const uint8_t expected[16] = {70, 68, 71, 51, 72, 51, 72, 72, 72, 27, 72, 72, 57, 51, 51, 51};
  for (uint16_t code = 0; code < 16; ++code) {
    EXPECT_EQ(codeOf(fileErrorFor(DosStatus::criticalError(code))), expected[code]) << code;
    // Bits above the low four must not change the result: 0x73 maps as 3 does.
    EXPECT_EQ(codeOf(fileErrorFor(DosStatus::criticalError(code | 0x70))), expected[code]);
  }
}

TEST(ErrorFromDosTest, SuccessIsNoFailure) {
  EXPECT_EQ(fileErrorFor(DosStatus::success()), FileError::kNone);
  // Error 9 becomes 241, which is fatal; error 8 becomes 7, which is not.
  EXPECT_TRUE(isFatal(fileErrorFor(DosStatus::dosError(9))));
  EXPECT_FALSE(isFatal(fileErrorFor(DosStatus::dosError(8))));
}

}  // namespace
}  // namespace kestrel
