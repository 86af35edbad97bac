#ifndef KESTREL_PLATFORM_POSIX_SCREEN_ENVIRONMENT_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_ENVIRONMENT_H_

// What the process finds around it when it looks for its screen, gathered in one
// place so that tests can hand in another.

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hosted/run/variable_names.h"

namespace kestrel {
namespace platform {

struct TerminalDevice {
  unsigned major;
  unsigned minor;
};

struct Environment {
  EnvironmentVariables variables;
  // The terminals on descriptors 0, 1 and 2, in that order, then the controlling one.
  std::vector<TerminalDevice> terminals;
};

Environment currentEnvironment();

EnvironmentVariables currentVariables();

// Splits a device number as the kernel encodes it (st_rdev, tty_nr).
TerminalDevice decodeDeviceNumber(uint64_t number);

// The tty_nr field of a /proc/PID/stat line; 0 means no controlling terminal.
std::optional<uint64_t> terminalNumberFromStat(std::string_view statLine);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_ENVIRONMENT_H_
