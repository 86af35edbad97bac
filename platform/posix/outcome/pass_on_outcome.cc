#include "platform/posix/outcome/pass_on_outcome.h"

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/hosted/outcome/metrics_text.h"
#include "platform/hosted/outcome/verdict.h"
#include "platform/hosted/outcome/verdict_lines.h"
#include "platform/hosted/variable_names.h"
#include "platform/posix/outcome/replace_file.h"
#include "platform/posix/screen/terminal_device.h"

namespace kestrel {
namespace platform {
namespace {

// Readable by the collector whoever runs it, whatever the umask.
constexpr mode_t kMetricsFileMode = 0644;

// Why the rename failed where it is not plain from the error: in a folder with the
// sticky bit, another user's file at the name may be replaced by that user alone.
std::string causeOf(int error, const std::string& path) {
  std::string cause = strerror(error);
  struct stat existing;
  if ((error == EPERM || error == EACCES) && lstat(path.c_str(), &existing) == 0 &&
      existing.st_uid != geteuid()) {
    cause += " (another user's file stands at that name)";
  }
  return cause;
}

void writeMetrics(const ReportOutcome& outcome, const std::string& directory,
                  const ProgramEndContext& context) {
  const MetricsIdentity identity = metricsIdentityOf(outcome, context.folder);
  const std::string name = metricsFileName(identity);
  const std::string path = directory + "/" + name;
  struct stat folder;
  if (stat(directory.c_str(), &folder) == 0 && (folder.st_mode & S_IWOTH) != 0) {
    writeAllTo(context.errors, "bkreport: warning: any user may write to " + directory +
                                   ", and so plant or replace " + name + "\n");
  }
  const int error = replaceFile(
      directory, name, metricsText(outcome, identity, context.unixSeconds), kMetricsFileMode);
  if (error != 0) {
    writeAllTo(context.errors, "bkreport: the metrics file " + path +
                                   " was not written: " + causeOf(error, path) + "\n");
  }
}

}  // namespace

int passOnReportOutcome(const ReportOutcome& outcome, const ProgramEndContext& context) {
  if (!outcome.begun) return 0;
  if (context.plainRowsPrinted) {
    const std::string unknownRun =
        context.processesUnreadable
            ? "The batch file that runs is not known: /proc could not be read.\n"
            : "";
    writeAllTo(context.output,
               failingLogLines(outcome) + unknownRun + reasonLines(outcome, context.variables));
  }
  const std::string directory = variableOf(context.variables, kMetricsFolderVariable);
  if (!directory.empty()) writeMetrics(outcome, directory, context);
  return reportExitStatus(outcome, context.variables);
}

int reportExitStatus(const ReportOutcome& outcome, const EnvironmentVariables& variables) {
  return exitStatusFor(outcome, variableOf(variables, kExitStatusVariable));
}

}  // namespace platform
}  // namespace kestrel
