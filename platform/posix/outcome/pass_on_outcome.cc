#include "platform/posix/outcome/pass_on_outcome.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/hosted/outcome/batch_status.h"
#include "platform/hosted/outcome/metrics_text.h"
#include "platform/hosted/outcome/run_start_text.h"
#include "platform/hosted/outcome/verdict.h"
#include "platform/hosted/outcome/verdict_lines.h"
#include "platform/hosted/run/variable_names.h"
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

// The file that stands at `path` now, where it is a plain file small enough to be one of
// ours; else nothing.
std::string previousFile(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return "";
  struct stat status;
  std::string bytes;
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
      status.st_size <= static_cast<off_t>(kLongestKeptFile)) {
    char buffer[4096];
    ssize_t got;
    while (bytes.size() <= kLongestKeptFile &&
           (got = read(descriptor, buffer, sizeof buffer)) > 0) {
      bytes.append(buffer, static_cast<size_t>(got));
    }
  }
  close(descriptor);
  return bytes;
}

// The errno of a failed replacement, or 0. A file that is not replaced is removed where
// it can be (a full disk), so that no night before is taken for this one.
struct Written {
  int error;
  bool oldRemoved;
};
Written replaceMetricsFile(const std::string& directory, const std::string& name,
                           const std::string& text) {
  const int error = replaceFile(directory, name, text, kMetricsFileMode);
  return Written{error, error != 0 && unlink((directory + "/" + name).c_str()) == 0};
}

// False when the file was not written.
bool writeMetrics(const ReportOutcome& outcome, const std::string& directory,
                  const ProgramEndContext& context, std::optional<int32_t> batchStatus) {
  const MetricsIdentity identity = metricsIdentityOf(outcome, context.folder);
  const std::string name = metricsFileName(identity);
  const std::string path = directory + "/" + name;
  struct stat folder;
  if (stat(directory.c_str(), &folder) == 0 && (folder.st_mode & S_IWOTH) != 0) {
    writeAllTo(context.errors, "bkreport: warning: any user may write to " + directory +
                                   ", and so plant or replace " + name + "\n");
  }
  const Written written = replaceMetricsFile(
      directory, name,
      reportFileText(metricsText(outcome, identity, context.unixSeconds, batchStatus), identity,
                     previousFile(path)));
  if (written.error != 0) {
    writeAllTo(context.errors, "bkreport: the metrics file " + path +
                                   " was not written: " + causeOf(written.error, path) +
                                   (written.oldRemoved ? "; the old one is removed" : "") + "\n");
    return false;
  }
  // The folder's night without a known batch file is over once one reports in it.
  if (outcome.verdictReached && !identity.batch.empty()) {
    unlink((directory + "/" + metricsFileName({"", context.folder})).c_str());
  }
  return true;
}

}  // namespace

int passOnReportOutcome(const ReportOutcome& outcome, const ProgramEndContext& context) {
  if (!outcome.begun) return 0;
  const std::optional<int32_t> batchStatus =
      batchStatusOf(variableOf(context.variables, kBatchStatusVariable));
  if (context.plainRowsPrinted) {
    const std::string unknownRun =
        context.processesUnreadable
            ? "The batch file that runs is not known: /proc could not be read.\n"
            : "";
    writeAllTo(context.output, failingLogLines(outcome) + unknownRun +
                                   reasonLines(outcome, context.variables) +
                                   batchStatusLine(batchStatus));
  }
  const std::string directory = variableOf(context.variables, kMetricsFolderVariable);
  const bool metricsNotWritten =
      !directory.empty() && !writeMetrics(outcome, directory, context, batchStatus);
  return reportExitStatus(outcome, context.variables, metricsNotWritten);
}

int reportExitStatus(const ReportOutcome& outcome, const EnvironmentVariables& variables,
                     bool metricsNotWritten) {
  return exitStatusFor(
      outcome, variableOf(variables, kExitStatusVariable),
      RunEnd{batchStatusOf(variableOf(variables, kBatchStatusVariable)), metricsNotWritten});
}

void passOnRunStart(const RunStart& start, const ProgramEndContext& context) {
  const std::string directory = variableOf(context.variables, kMetricsFolderVariable);
  if (!start.begun || directory.empty()) return;
  const MetricsIdentity identity = startIdentityOf(start, context.folder);
  const std::string name = metricsFileName(identity);
  replaceMetricsFile(
      directory, name,
      startFileText(identity, context.unixSeconds, previousFile(directory + "/" + name)));
}

}  // namespace platform
}  // namespace kestrel
