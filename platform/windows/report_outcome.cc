#include "platform/hosted/report_outcome.h"

#include <windows.h>

#include "common/platform.h"
#include "platform/windows/files.h"

namespace kestrel {
namespace platform {

// The report's outcome is kept by platform/hosted. A listed path is a Windows path
// already, so no host path is added; Windows is asked only for the size, which the file
// service cannot give beyond 2 GiB.
void reportLogWithMessage(const char* path, uint16_t length, uint32_t bytes, uint16_t handle) {
  LARGE_INTEGER size;
  const bool sized = GetFileSizeEx(windowsHandleOf(handle), &size) != 0;
  keepLogWithMessage(FailingLog{std::string(path, length), "",
                                sized ? static_cast<uint64_t>(size.QuadPart) : bytes});
}

void reportLogMissing(const char* path, uint16_t length) {
  keepMissingLog(FailingLog{std::string(path, length), "", 0});
}

}  // namespace platform
}  // namespace kestrel
