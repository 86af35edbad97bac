/*
 * Decides from TERM and standard output whether there is a terminal to draw on, and measures or
 * writes to whichever descriptor the caller passes. No state is kept between calls.
 */
#include "platform/posix/screen/terminal_device.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kestrel {
namespace platform {
namespace {

// How long a terminal that takes no more output may hold the program up.
constexpr int kStalledTerminalMilliseconds = 2000;

}  // namespace

bool takesEscapeSequences(const EnvironmentVariables& variables) {
  const std::string type = variableOf(variables, "TERM");
  return !type.empty() && type != "dumb";
}

int drawingTerminal(const EnvironmentVariables& variables) {
  return isatty(STDOUT_FILENO) && takesEscapeSequences(variables) ? STDOUT_FILENO : -1;
}

std::optional<TerminalSize> terminalSizeOf(int fd) {
  winsize size;
  // The call fails on what is no terminal, while a terminal may succeed and still report 0 rows or
  // columns.
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return TerminalSize{size.ws_row, size.ws_col};
}

bool writeAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // Happens on a non-blocking descriptor whose buffer is full. The 2 seconds start anew at each
    // wait, so they bound one stall and not the whole write.
    if (written < 0 && errno == EAGAIN) {
      pollfd wanted{fd, POLLOUT, 0};
      const int ready = poll(&wanted, 1, kStalledTerminalMilliseconds);
      if (ready > 0 || (ready < 0 && errno == EINTR)) continue;
      return false;
    }
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace platform
}  // namespace kestrel
