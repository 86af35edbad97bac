#include "platform/posix/screen/virtual_console_output.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <utility>

#include "common/platform.h"
#include "platform/posix/screen/terminal_output.h"

namespace kestrel {
namespace platform {
namespace {

// The console's tone takes the timer divisor low and the length in milliseconds high.
constexpr unsigned long kToneArgument =
    (static_cast<unsigned long>(kToneMilliseconds) << 16) | kToneDivisor;

}  // namespace

bool soundConsoleTone(int fd) { return ioctl(fd, KDMKTONE, kToneArgument) == 0; }

std::unique_ptr<DisplayOutput> virtualConsoleOutput(int fd, TerminalRenderer renderer) {
  return terminalOutput(fd, std::move(renderer), soundConsoleTone);
}

}  // namespace platform
}  // namespace kestrel
