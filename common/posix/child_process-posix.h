#ifndef KESTREL_COMMON_POSIX_CHILD_PROCESS_POSIX_H_
#define KESTREL_COMMON_POSIX_CHILD_PROCESS_POSIX_H_

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "common/posix/environment-posix.h"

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

#endif  // KESTREL_COMMON_POSIX_CHILD_PROCESS_POSIX_H_
