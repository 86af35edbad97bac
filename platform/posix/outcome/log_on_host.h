#ifndef KESTREL_PLATFORM_POSIX_OUTCOME_LOG_ON_HOST_H_
#define KESTREL_PLATFORM_POSIX_OUTCOME_LOG_ON_HOST_H_

// Where a listed log is on Linux, for the lines that name it: the DOS path says where it
// was meant to be, the host's path which file that was.

#include <stdint.h>

#include <optional>
#include <string>

namespace kestrel {
namespace platform {

struct LogOnHost {
  std::string path;  // as the host spells it; empty where it cannot be told
  std::optional<uint64_t> bytes;
};

// The file open as `handle`, whatever its name led to, with its size beyond 2 GiB; with
// no handle, where the listed path, drive mapping and all, leads.
LogOnHost logOnHost(const std::string& listedPath, std::optional<uint16_t> handle);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_OUTCOME_LOG_ON_HOST_H_
