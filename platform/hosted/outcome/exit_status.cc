#include "platform/hosted/outcome/exit_status.h"

namespace kestrel {
namespace platform {

std::optional<int32_t> batchStatusOf(std::string_view value) {
  const bool negative = !value.empty() && value[0] == '-';
  if (negative) value.remove_prefix(1);
  if (value.empty() || value.size() > 10) return std::nullopt;
  int64_t magnitude = 0;
  for (const char digit : value) {
    if (digit < '0' || digit > '9') return std::nullopt;
    magnitude = magnitude * 10 + (digit - '0');
  }
  const int64_t status = negative ? -magnitude : magnitude;
  if (status < INT32_MIN || status > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(status);
}

std::string batchStatusLine(std::optional<int32_t> status) {
  if (!status || *status == 0) return "";
  return "The batch file ended with status " + std::to_string(*status) + ".\n";
}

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
