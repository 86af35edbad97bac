#include "platform/posix/outcome/pass_on_outcome.h"

#include "platform/hosted/cp437.h"
#include "platform/posix/outcome/metrics_text.h"
#include "platform/posix/outcome/replace_file.h"
#include "platform/posix/screen/terminal_device.h"

namespace kestrel {
namespace platform {
namespace {

// Readable by the collector whoever runs it, whatever the umask.
constexpr mode_t kMetricsFileMode = 0644;

}  // namespace

int passOnReportOutcome(const ReportOutcome& outcome, const ProgramEndContext& context) {
  if (!outcome.begun) return 0;
  if (context.plainRowsPrinted) writeAllTo(context.output, failingLogLines(outcome));
  const std::string directory = variableOf(context.variables, "KESTREL_METRICS_DIR");
  if (!directory.empty()) {
    replaceFile(directory, metricsFileName(outcome), metricsText(outcome, context.unixSeconds),
                kMetricsFileMode);
  }
  return reportExitStatus(outcome, context.variables);
}

int reportExitStatus(const ReportOutcome& outcome, const EnvironmentVariables& variables) {
  const std::string asked = variableOf(variables, "KESTREL_EXIT_STATUS");
  // bkstart never fails: a batch file run with `set -e` must go on to its backups.
  if (!outcome.begun || asked.empty() || asked == "0") return 0;
  if (!outcome.verdictReached) return kExitNoVerdict;
  return outcome.logsWithMessage > 0 ? kExitLogHoldsMessage : kExitAllEmpty;
}

namespace {

std::string sizeText(uint32_t bytes) {
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string restText(uint32_t rest) {
  return "and " + std::to_string(rest) +
         (rest == 1 ? " more error log file contains a message."
                    : " more error log files contain messages.");
}

}  // namespace

std::string failingLogLines(const ReportOutcome& outcome) {
  std::string lines;
  for (const FailingLog& log : outcome.failingLogs) {
    lines += cp437TextToUtf8(log.path) + ": " + sizeText(log.bytes) + "\n";
  }
  const uint32_t named = static_cast<uint32_t>(outcome.failingLogs.size());
  if (outcome.logsWithMessage > named) lines += restText(outcome.logsWithMessage - named) + "\n";
  return lines;
}

}  // namespace platform
}  // namespace kestrel
