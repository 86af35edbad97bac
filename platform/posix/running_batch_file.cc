#include <string.h>

#include <optional>
#include <string>

#include "common/platform.h"
#include "platform/posix/display.h"
#include "platform/posix/parent_script.h"

namespace kestrel {
namespace platform {

// Run from cron, a systemd timer or plain ssh, no screen shows the command that
// started the batch file, but the shell that runs it still names it.
uint16_t runningBatchFileName(char* name, uint16_t capacity) {
  if (displayWasReadBack()) return 0;
  const std::optional<std::string> script = parentShellScript();
  if (!script) return 0;
  const size_t length = script->size() < capacity ? script->size() : capacity;
  memcpy(name, script->data(), length);
  return static_cast<uint16_t>(length);
}

}  // namespace platform
}  // namespace kestrel
