/*
 * Checks the text of log lines and what a full log does. lineOf formats an entry into a buffer of
 * exactly kLongestLogLine bytes, so the longest case also checks that constant. The last test
 * works on the log itself, filling it and then asking for more.
 */
#include "tools/dos/fault_log.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace kestrel {
namespace tools {
namespace {

std::string lineOf(LogEntry entry, const char* name = "") {
  // A name of 20 bytes or more fills the field and leaves no closing zero.
  std::memcpy(entry.name, name, std::min<size_t>(std::strlen(name), kLoggedNameBytes));
  char line[kLongestLogLine];
  return std::string(line, formatLogEntry(entry, line));
}

TEST(FaultLogTest, OneLineACall) {
  EXPECT_EQ(lineOf({0x3D00, 0, 0, 5, LogEvent::kDone, 0, {}}, "NIGHTLY.BAT"),
            "3D00 0000 0000 done 0005 NIGHTLY.BAT");
  EXPECT_EQ(lineOf({0x3F00, 5, 0x80, 0x53, LogEvent::kFailedCritical, 3, {}}),
            "3F00 0005 0080 critical-fail 0053 a=03");
  EXPECT_EQ(lineOf({0x4000, 6, 7, 3, LogEvent::kShortWrite, 0, {}}), "4000 0006 0007 short 0003");
  EXPECT_EQ(lineOf({0x3DFF, 0xABCD, 0xFFFF, 2, LogEvent::kRefused, 0, {}}, "C:\\LOGS\\NIGHTLY.CLG"),
            "3DFF ABCD FFFF refused 0002 C:\\LOGS\\NIGHTLY.CLG");
  EXPECT_EQ(lineOf({0x4C00, 0, 0, 0, LogEvent::kExit, 0, {}}), "4C00 0000 0000 exit 0000");
}

TEST(FaultLogTest, TheLongestLineFits) {
  // The 26 letters are cut to 20, which makes 15 + 15 + 5 + 5 + 1 + 20 = 61 characters.
  std::string longest = lineOf({0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, LogEvent::kIgnored, 0xFF, {}},
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(longest.size(), kLongestLogLine);
  EXPECT_EQ(longest, "FFFF FFFF FFFF critical-ignore FFFF a=FF ABCDEFGHIJKLMNOPQRST");
}

TEST(FaultLogTest, AFullLogCountsWhatItLoses) {
  static FaultLog log{};
  // All 120 slots must be handed out before the two requests below are refused and counted.
  for (uint16_t i = 0; i < kLogCapacity; ++i) ASSERT_NE(nextLogEntry(log), nullptr);
  EXPECT_EQ(nextLogEntry(log), nullptr);
  EXPECT_EQ(nextLogEntry(log), nullptr);
  EXPECT_EQ(log.count, kLogCapacity);
  EXPECT_EQ(log.lost, 2);
}

}  // namespace
}  // namespace tools
}  // namespace kestrel
