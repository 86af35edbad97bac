#include <signal.h>
#include <unistd.h>

#include "common/platform.h"
#include "platform/posix/display.h"
#include "platform/posix/keyboard.h"

namespace kestrel {
namespace platform {

void beginProgram() {
  // A reader that went away must cost a write its bytes (a short write), not the process.
  signal(SIGPIPE, SIG_IGN);
  installBreakHandler();
}

void endProgram() {
  finishDisplay();
  _exit(0);
}

}  // namespace platform
}  // namespace kestrel
