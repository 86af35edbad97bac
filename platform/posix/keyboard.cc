#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <initializer_list>

#include "common/platform.h"
#include "platform/posix/host.h"

namespace kestrel {
namespace platform {
namespace {

volatile sig_atomic_t breakRequested = 0;

void noteBreakRequest(int /*signal*/) { breakRequested = 1; }

}  // namespace

void installBreakHandler() {
  struct sigaction action = {};
  action.sa_handler = noteBreakRequest;
  sigemptyset(&action.sa_mask);
  // The programs' own reads and writes go on as if nothing had happened.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  // A stop (timeout, systemd) and a hang-up end the report as Ctrl-C does, so that its
  // box and its metrics still say it ended early; one ignored on purpose (nohup) stays so.
  for (const int stop : {SIGTERM, SIGHUP}) {
    struct sigaction inherited;
    if (sigaction(stop, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    sigaction(stop, &action, nullptr);
  }
}

// A second Ctrl-C between the test and the clearing is the same request.
bool takeBreakRequest() {
  if (!breakRequested) return false;
  breakRequested = 0;
  return true;
}

void discardKeyboardInput() {
  if (isatty(STDIN_FILENO)) {
    tcflush(STDIN_FILENO, TCIFLUSH);
    return;
  }
  const int fd = open("/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  tcflush(fd, TCIFLUSH);
  close(fd);
}

}  // namespace platform
}  // namespace kestrel
