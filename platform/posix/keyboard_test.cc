#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/platform.h"
#include "platform/posix/host.h"

namespace kestrel {
namespace platform {
namespace {

// The handler would outlive the test in this process, so each case runs in a child.
class KeyboardDeathTest : public ::testing::Test {
 protected:
  // Unless the run asks for a style (under qemu-user a child cannot re-execute).
  void SetUp() override {
    if (getenv("GTEST_DEATH_TEST_STYLE") == nullptr) GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

void breakRequestsAreTakenOnce() {
  installBreakHandler();
  if (takeBreakRequest()) _exit(1);
  raise(SIGINT);
  if (!takeBreakRequest()) _exit(2);
  if (takeBreakRequest()) _exit(3);
  raise(SIGINT);
  raise(SIGINT);
  if (!takeBreakRequest() || takeBreakRequest()) _exit(4);
  _exit(0);
}

TEST_F(KeyboardDeathTest, NotesCtrlCAsABreakRequestTakenOnce) {
  EXPECT_EXIT(breakRequestsAreTakenOnce(), ::testing::ExitedWithCode(0), "");
}

// A stop and a hang-up are a break too, each noted and taken once; one ignored on
// purpose (nohup) stays ignored.
void stopsAreBreakRequests(int stop, bool ignoredBefore) {
  if (ignoredBefore) signal(stop, SIG_IGN);
  installBreakHandler();
  raise(stop);
  const bool taken = takeBreakRequest();
  if (taken == ignoredBefore) _exit(1);
  if (takeBreakRequest()) _exit(2);
  struct sigaction now;
  sigaction(stop, nullptr, &now);
  _exit(ignoredBefore && now.sa_handler != SIG_IGN ? 3 : 0);
}

TEST_F(KeyboardDeathTest, ATermOrAHangUpIsABreakRequestUnlessIgnored) {
  for (const int stop : {SIGTERM, SIGHUP}) {
    for (const bool ignoredBefore : {false, true}) {
      EXPECT_EXIT(stopsAreBreakRequests(stop, ignoredBefore), ::testing::ExitedWithCode(0), "")
          << sigabbrev_np(stop) << (ignoredBefore ? " ignored before" : "");
    }
  }
}

bool readable(int fd) {
  pollfd wanted{fd, POLLIN, 0};
  return poll(&wanted, 1, 200) > 0;
}

// Keys typed on a pseudo-terminal that is standard input, then discarded.
void typedKeysAreDiscarded() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) _exit(10);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0 || dup2(slave, STDIN_FILENO) < 0) _exit(11);
  if (write(master, "dir\r", 4) != 4) _exit(12);
  if (!readable(STDIN_FILENO)) _exit(13);
  discardKeyboardInput();
  _exit(readable(STDIN_FILENO) ? 1 : 0);
}

TEST_F(KeyboardDeathTest, DiscardsTheKeysWaitingOnTheTerminal) {
  EXPECT_EXIT(typedKeysAreDiscarded(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
