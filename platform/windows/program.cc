#include <windows.h>

#include "common/platform.h"
#include "platform/hosted/display.h"
#include "platform/hosted/outcome/verdict_lines.h"
#include "platform/hosted/report_outcome.h"
#include "platform/windows/keyboard.h"
#include "platform/windows/outcome/pass_on_outcome.h"

namespace kestrel {
namespace platform {

void beginProgram(const char* /*purpose*/) {
  // A drive that is not ready is a failed call, never a dialog box that waits for
  // someone at the machine.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  installBreakHandler();
}

void endProgram() {
  const bool plainRows = displayPrintsPlainRows();
  finishDisplay();
  // Only a report has an outcome to pass on, and only a start recorder a start: any
  // other end asks nothing of its surroundings.
  if (runStart().begun) {
    passOnRunStart(runStart(), currentEndContext(plainRows));
    ExitProcess(0);
  }
  if (!reportOutcome().begun) ExitProcess(0);
  // On a console the box stands alone, but a report without a verdict says why under it.
  if (!plainRows) {
    const std::string why = noVerdictLine(reportOutcome(), {}, Drives::kHostsOwn);
    if (!why.empty()) writeLineUnderDisplay(why.substr(0, why.size() - 1));
  }
  ExitProcess(
      static_cast<UINT>(passOnReportOutcome(reportOutcome(), currentEndContext(plainRows))));
}

}  // namespace platform
}  // namespace kestrel
