/*
 * Finishes the display and then passes on what the program told: a run's start goes to the metrics
 * file alone, a report to the output lines, the metrics file and the exit status. endOfProgram()
 * chooses between the two from the shared runStart() and reportOutcome(), and everything outside
 * the process is reached through HostEnd. The metrics file has to be dealt with before the exit
 * status is worked out, since a failed write changes it.
 */
#include "platform/hosted/program_end.h"

#include "platform/hosted/display.h"
#include "platform/hosted/outcome/exit_status.h"
#include "platform/hosted/outcome/metrics_text.h"
#include "platform/hosted/outcome/run_start_text.h"
#include "platform/hosted/outcome/verdict_lines.h"

namespace kestrel {
namespace platform {
namespace {

// False when the file was not written.
bool writeMetrics(const ReportOutcome& outcome, const ProgramEndContext& context,
                  std::optional<int32_t> batchStatus, HostEnd& host) {
  const MetricsIdentity identity = metricsIdentityOf(outcome, context.folder);
  const std::string name = metricsFileName(identity);
  // The warning depends on the file's name and is written before the file is touched, so it
  // appears even when the write then fails.
  const std::string warning = host.metricsFolderWarning(name);
  if (!warning.empty()) host.writeErrors(warning);
  // The text is built from the file now at that name as well as from the outcome, so the old file
  // must be read before it is replaced.
  const std::optional<std::string> failure = host.replaceMetricsFile(
      name, reportFileText(metricsText(outcome, identity, context.unixSeconds, batchStatus),
                           identity, host.previousMetricsFile(name)));
  if (failure) {
    // No night before is to be taken for this one.
    const bool oldRemoved = host.removeMetricsFile(name);
    host.writeErrors("bkreport: the metrics file " + host.metricsPathOf(name) +
                     " was not written: " + *failure +
                     (oldRemoved ? "; the old one is removed" : "") + "\n");
    return false;
  }
  // The folder's night without a known batch file is over once one reports in it.
  if (outcome.verdictReached && !identity.batch.empty()) {
    // An identity with an empty batch names the folder's file for an unknown batch file. The test
    // for a known batch keeps this from deleting the file just written.
    host.removeMetricsFile(metricsFileName({"", context.folder}));
  }
  return true;
}

bool metricsAskedFor(const ProgramEndContext& context) {
  return !variableOf(context.variables, kMetricsFolderVariable).empty();
}

}  // namespace

int endOfProgram(HostEnd& host) {
  // Taken before the display is finished, then used both for the host's context and to choose
  // where a missing verdict is explained.
  const bool plainRows = displayPrintsPlainRows();
  finishDisplay();
  if (!reportOutcome().begun && !runStart().begun) return 0;
  const ProgramEndContext context = host.context(plainRows);
  // A start is passed on and ends with 0 whatever became of its metrics file; a report told in the
  // same process would not be passed on.
  if (runStart().begun) {
    passOnRunStart(runStart(), context, host);
    return 0;
  }
  // On a terminal the box stands alone, but a report without a verdict says why under it.
  if (!plainRows) {
    const std::string why = noVerdictLine(reportOutcome(), context.variables, context.drives);
    // The line ends in a newline, which is cut off here because the display is given the bare
    // text.
    if (!why.empty()) writeLineUnderDisplay(why.substr(0, why.size() - 1));
  }
  return passOnReportOutcome(reportOutcome(), context, host);
}

int passOnReportOutcome(const ReportOutcome& outcome, const ProgramEndContext& context,
                        HostEnd& host) {
  if (!outcome.begun) return 0;
  const std::optional<int32_t> batchStatus =
      batchStatusOf(variableOf(context.variables, kBatchStatusVariable));
  if (context.plainRowsPrinted) {
    const std::string unknownRun =
        context.processesUnreadable
            ? "The batch file that runs is not known: /proc could not be read.\n"
            : "";
    host.writeOutput(failingLogLines(outcome) + unknownRun +
                     reasonLines(outcome, context.variables, context.drives) +
                     batchStatusLine(batchStatus));
  }
  // Without a metrics folder asked for, nothing is written and this stays false, so the status is
  // not affected.
  const bool metricsNotWritten =
      metricsAskedFor(context) && !writeMetrics(outcome, context, batchStatus, host);
  return reportExitStatus(outcome, context.variables, metricsNotWritten);
}

int reportExitStatus(const ReportOutcome& outcome, const EnvironmentVariables& variables,
                     bool metricsNotWritten) {
  return exitStatusFor(
      outcome, variableOf(variables, kExitStatusVariable),
      RunEnd{batchStatusOf(variableOf(variables, kBatchStatusVariable)), metricsNotWritten});
}

void passOnRunStart(const RunStart& start, const ProgramEndContext& context, HostEnd& host) {
  if (!start.begun || !metricsAskedFor(context)) return;
  const MetricsIdentity identity = startIdentityOf(start, context.folder);
  const std::string name = metricsFileName(identity);
  const std::optional<std::string> failure = host.replaceMetricsFile(
      name, startFileText(identity, context.unixSeconds, host.previousMetricsFile(name)));
  // The failure text is dropped and the old file removed, so that it does not stand for the run
  // now starting.
  if (failure) host.removeMetricsFile(name);
}

}  // namespace platform
}  // namespace kestrel
