#include <windows.h>

#include "platform/hosted/report_outcome.h"
#include "platform/windows/files.h"

namespace kestrel {
namespace platform {

// A listed path is a Windows path already, so no host path is added; Windows is asked
// only for the size, which the file service cannot give beyond 2 GiB.
LogOnHost logOnHost(const std::string& /*listedPath*/, std::optional<uint16_t> handle) {
  LARGE_INTEGER size;
  if (!handle || GetFileSizeEx(windowsHandleOf(*handle), &size) == 0) return LogOnHost{"", {}};
  return LogOnHost{"", static_cast<uint64_t>(size.QuadPart)};
}

}  // namespace platform
}  // namespace kestrel
