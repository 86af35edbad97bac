#include <signal.h>
#include <unistd.h>

#include "common/platform.h"
#include "platform/posix/display.h"
#include "platform/posix/information_request.h"
#include "platform/posix/keyboard.h"

namespace kestrel {
namespace platform {

void beginProgram() {
  // A reader that went away must cost a write its bytes (a short write), not the process.
  signal(SIGPIPE, SIG_IGN);
  // Asked for its usage or version, a program does nothing else.
  answerInformationRequest();
  installBreakHandler();
}

void endProgram() {
  finishDisplay();
  _exit(0);
}

}  // namespace platform
}  // namespace kestrel
