#include "platform/hosted/report_outcome.h"

#include "common/platform.h"
#include "platform/posix/outcome/log_on_host.h"

namespace kestrel {
namespace platform {

// The report's outcome is kept by platform/hosted; these two name a log as the host
// knows it too.
void reportLogWithMessage(const char* path, uint16_t length, uint32_t bytes, uint16_t handle) {
  const std::string listed(path, length);
  LogOnHost onHost = logOnHost(listed, handle);
  keepLogWithMessage(FailingLog{listed, std::move(onHost.path), onHost.bytes.value_or(bytes)});
}

void reportLogMissing(const char* path, uint16_t length) {
  const std::string listed(path, length);
  keepMissingLog(FailingLog{listed, logOnHost(listed, std::nullopt).path, 0});
}

}  // namespace platform
}  // namespace kestrel
