#include <signal.h>
#include <time.h>
#include <unistd.h>

#include "common/platform.h"
#include "platform/posix/display.h"
#include "platform/posix/information_request.h"
#include "platform/posix/keyboard.h"
#include "platform/posix/pass_on_outcome.h"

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
  const bool plainRows = displayPrintsPlainRows();
  finishDisplay();
  _exit(passOnReportOutcome(reportOutcome(), ProgramEndContext{currentVariables(), plainRows,
                                                               STDOUT_FILENO, time(nullptr)}));
}

}  // namespace platform
}  // namespace kestrel
