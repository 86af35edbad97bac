#include "platform/posix/report_exit_status.h"

namespace kestrel {
namespace platform {

int reportExitStatus(const ReportOutcome& outcome, const EnvironmentVariables& variables) {
  const std::string asked = variableOf(variables, "KESTREL_EXIT_STATUS");
  // bkstart never fails: a batch file run with `set -e` must go on to its backups.
  if (!outcome.begun || asked.empty() || asked == "0") return 0;
  if (!outcome.verdictReached) return kExitNoVerdict;
  return outcome.logsWithMessage > 0 ? kExitLogHoldsMessage : kExitAllEmpty;
}

}  // namespace platform
}  // namespace kestrel
