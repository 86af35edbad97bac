#include "platform/posix/screen/terminal_device.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kestrel {
namespace platform {
namespace {

// How long a terminal that takes no more output may hold the program up.
constexpr int kStalledTerminalMilliseconds = 2000;

}  // namespace

int openDrawingTerminal(bool* opened) {
  *opened = false;
  if (isatty(STDOUT_FILENO)) return STDOUT_FILENO;
  const int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  *opened = fd >= 0;
  return fd;
}

std::optional<TerminalSize> terminalSizeOf(int fd) {
  winsize size;
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return TerminalSize{size.ws_row, size.ws_col};
}

bool writeAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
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
