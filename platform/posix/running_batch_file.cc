#include <string.h>

#include <optional>
#include <string>

#include "common/platform.h"
#include "platform/posix/display.h"
#include "platform/posix/process/parent_script.h"

namespace kestrel {
namespace platform {

// The shell that runs the batch file names it for certain, however it was started:
// typed as `sh nightly.bat` behind any prompt, by a path, or from cron with no screen.
// Only a screen image decides alone, as a PC screen does.
uint16_t runningBatchFilePath(char* path, uint16_t capacity) {
  if (displayIsScreenImageFile()) return 0;
  const std::optional<std::string> script = parentShellScript();
  if (!script) return 0;
  const size_t length = script->size() < capacity ? script->size() : capacity;
  memcpy(path, script->data(), length);
  return static_cast<uint16_t>(length);
}

}  // namespace platform
}  // namespace kestrel
