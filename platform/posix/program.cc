#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include "common/platform.h"
#include "platform/hosted/display.h"
#include "platform/hosted/outcome/verdict_lines.h"
#include "platform/posix/batch_run.h"
#include "platform/posix/keyboard.h"
#include "platform/posix/outcome/pass_on_outcome.h"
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
  const bool plainRows = displayPrintsPlainRows();
  finishDisplay();
  // Only a report has an outcome to pass on, and only a start recorder a start: any
  // other end asks nothing of its surroundings.
  if (!reportOutcome().begun && !runStart().begun) exit(0);
  const EnvironmentVariables variables = currentVariables();
  // On a terminal the box stands alone, but a report without a verdict says why under it.
  if (!plainRows && reportOutcome().begun) {
    const std::string why = noVerdictLine(reportOutcome(), variables);
    if (!why.empty()) writeLineUnderDisplay(why.substr(0, why.size() - 1));
  }
  char folder[PATH_MAX];
  const std::string here = getcwd(folder, sizeof folder) != nullptr ? folder : "";
  const ProgramEndContext context{variables,
                                  plainRows,
                                  STDOUT_FILENO,
                                  time(nullptr),
                                  here,
                                  STDERR_FILENO,
                                  batchRun().processesUnreadable};
  if (runStart().begun) {
    passOnRunStart(runStart(), context);
    exit(0);
  }
  exit(passOnReportOutcome(reportOutcome(), context));
}

}  // namespace platform
}  // namespace kestrel
