/*
 * Checks the decision taken from TERM alone, with variables passed in directly, so neither the
 * real environment nor a terminal affects the result.
 */
#include "platform/posix/screen/terminal_device.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

TEST(TerminalDeviceTest, TakesEscapeSequencesUnlessTheTerminalIsDumbOrUnnamed) {
  EXPECT_FALSE(takesEscapeSequences({}));
  EXPECT_FALSE(takesEscapeSequences({{"TERM", ""}}));
  EXPECT_FALSE(takesEscapeSequences({{"TERM", "dumb"}}));
  for (const char* type : {"xterm-256color", "linux", "screen", "tmux-256color", "vt100"}) {
    EXPECT_TRUE(takesEscapeSequences({{"TERM", type}})) << type;
  }
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
