/*
 * Passes a finished report on in a fixed order: the log lines to the output descriptor, then the
 * metrics file, then the exit status as the return value. An outcome that never began stops before
 * all three.
 */
#include "platform/posix/pass_on_outcome.h"

#include "platform/posix/failing_logs.h"
#include "platform/posix/metrics_text.h"
#include "platform/posix/replace_file.h"
#include "platform/posix/report_exit_status.h"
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
  // An empty directory name skips the metrics file; the exit status is worked out either way.
  if (!directory.empty()) {
    replaceFile(directory, metricsFileName(outcome), metricsText(outcome, context.unixSeconds),
                kMetricsFileMode);
  }
  return reportExitStatus(outcome, context.variables);
}

}  // namespace platform
}  // namespace kestrel
