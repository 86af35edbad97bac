/*
 * Passes console events straight to the handler function, without installing it, and checks that
 * two breaks leave one pending request, cleared by a single take, while close, logoff and shutdown
 * leave none.
 */
#include <gtest/gtest.h>

#include "common/platform.h"
#include "platform/windows/host.h"

namespace kestrel {
namespace platform {
namespace {

TEST(BreakEventTest, CtrlCAndCtrlBreakAreTheBreakOthersEndTheProgram) {
  EXPECT_FALSE(takeBreakRequest());
  EXPECT_TRUE(noteBreakEvent(CTRL_C_EVENT));
  EXPECT_TRUE(noteBreakEvent(CTRL_BREAK_EVENT));  // two presses: one request
  EXPECT_TRUE(takeBreakRequest());
  EXPECT_FALSE(takeBreakRequest());
  for (const DWORD event : {CTRL_CLOSE_EVENT, CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT}) {
    EXPECT_FALSE(noteBreakEvent(event)) << event;
  }
  EXPECT_FALSE(takeBreakRequest());
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
