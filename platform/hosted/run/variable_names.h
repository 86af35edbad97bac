#ifndef KESTREL_PLATFORM_HOSTED_RUN_VARIABLE_NAMES_H_
#define KESTREL_PLATFORM_HOSTED_RUN_VARIABLE_NAMES_H_

// The environment variables with which a user sets the hosted programs up, each named
// here once, and how they are looked up.

#include <map>
#include <string>

namespace kestrel {
namespace platform {

// The variables of a process's environment, by name.
using EnvironmentVariables = std::map<std::string, std::string>;

// An unset variable and an empty one both come back empty.
inline std::string variableOf(const EnvironmentVariables& variables, const std::string& name) {
  const auto found = variables.find(name);
  return found == variables.end() ? std::string() : found->second;
}

// The screen is a file of that name, read and written in place of any terminal.
constexpr char kScreenImageVariable[] = "KESTREL_SCREEN";

// The folder that takes bkreport's metrics file.
constexpr char kMetricsFolderVariable[] = "KESTREL_METRICS_DIR";

// Set to anything but "0", asks bkreport to end with a status that tells its verdict.
constexpr char kExitStatusVariable[] = "KESTREL_EXIT_STATUS";

// The batch file's own exit status, handed to bkreport by the batch file's end.
constexpr char kBatchStatusVariable[] = "KESTREL_BATCH_STATUS";

// The variable that maps drive `letter` (upper case) onto a host folder.
inline std::string driveVariable(char letter) { return std::string("KESTREL_DRIVE_") + letter; }

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_RUN_VARIABLE_NAMES_H_
