#include "platform/posix/outcome/pass_on_outcome.h"

#include "platform/hosted/outcome/metrics_text.h"
#include "platform/hosted/outcome/verdict.h"
#include "platform/hosted/outcome/verdict_lines.h"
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
  if (context.plainRowsPrinted) {
    writeAllTo(context.output, failingLogLines(outcome) + reasonLines(outcome, context.variables));
  }
  const std::string directory = variableOf(context.variables, "KESTREL_METRICS_DIR");
  if (!directory.empty()) {
    replaceFile(directory, metricsFileName(outcome), metricsText(outcome, context.unixSeconds),
                kMetricsFileMode);
  }
  return reportExitStatus(outcome, context.variables);
}

int reportExitStatus(const ReportOutcome& outcome, const EnvironmentVariables& variables) {
  return exitStatusFor(outcome, variableOf(variables, "KESTREL_EXIT_STATUS"));
}

}  // namespace platform
}  // namespace kestrel
