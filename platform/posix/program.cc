#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include "common/platform.h"
#include "platform/hosted/program_end.h"
#include "platform/posix/host.h"
#include "platform/posix/process/information_request.h"

namespace kestrel {
namespace platform {

void beginProgram(const char* purpose) {
  // A reader that went away must cost a write its bytes (a short write), not the process.
  signal(SIGPIPE, SIG_IGN);
  // Asked for its usage or version, a program does nothing else.
  answerInformationRequest(purpose);
  installBreakHandler();
}

// Through exit, so that a preloaded library or a coverage or leak tool finishes its
// work. Nothing of the program's own is left for it: no stdio stream is used, the
// files are closed, and the statics it destroys only hold memory and descriptors.
void endProgram() {
  exit(endOfProgram(*posixEnd(STDOUT_FILENO, STDERR_FILENO, "", batchRun().processesUnreadable)));
}

}  // namespace platform
}  // namespace kestrel
