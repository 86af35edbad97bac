#ifndef KESTREL_PLATFORM_POSIX_SCREEN_CHILD_PROCESS_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_CHILD_PROCESS_H_

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/screen/environment.h"

namespace kestrel {
namespace platform {

// Runs the program arguments[0], looked up on PATH, without a shell and with exactly
// `variables` as its environment. Gives its standard output when it exits with status
// 0 within `timeout`; a child still running then is killed, so a hung one cannot hang
// us.
std::optional<std::string> runCapturingOutput(const std::vector<std::string>& arguments,
                                              const EnvironmentVariables& variables,
                                              std::chrono::milliseconds timeout);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_CHILD_PROCESS_H_
