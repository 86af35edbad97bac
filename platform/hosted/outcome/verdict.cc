#include "platform/hosted/outcome/verdict.h"

namespace kestrel {
namespace platform {

int exitStatusFor(const ReportOutcome& outcome, std::string_view asked, const RunEnd& end) {
  // bkstart never fails: a batch file run with `set -e` must go on to its backups.
  if (!outcome.begun || asked.empty() || asked == "0") return 0;
  if (!outcome.verdictReached) return kExitNoVerdict;
  if (outcome.logsWithMessage > 0) return kExitLogHoldsMessage;
  // A night whose logs are empty is a good one only when nothing else failed.
  if (end.batchStatus.value_or(0) != 0) return kExitBatchFileFailed;
  if (end.metricsNotWritten) return kExitMetricsNotWritten;
  return kExitAllEmpty;
}

}  // namespace platform
}  // namespace kestrel
