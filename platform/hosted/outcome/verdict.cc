#include "platform/hosted/outcome/verdict.h"

namespace kestrel {
namespace platform {

int exitStatusFor(const ReportOutcome& outcome, std::string_view asked) {
  // bkstart never fails: a batch file run with `set -e` must go on to its backups.
  if (!outcome.begun || asked.empty() || asked == "0") return 0;
  if (!outcome.verdictReached) return kExitNoVerdict;
  return outcome.logsWithMessage > 0 ? kExitLogHoldsMessage : kExitAllEmpty;
}

}  // namespace platform
}  // namespace kestrel
