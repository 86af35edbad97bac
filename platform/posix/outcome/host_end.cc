#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <memory>
#include <utility>

#include "platform/hosted/outcome/run_start_text.h"
#include "platform/posix/dos_files/replacement.h"
#include "platform/posix/host.h"
#include "platform/posix/screen/environment.h"
#include "platform/posix/screen/terminal_device.h"

namespace kestrel {
namespace platform {
namespace {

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

// What the program's end (platform/hosted/program_end.h) asks of Linux: the process's
// surroundings, its standard output and error, and the files of the metrics folder.
class PosixEnd : public HostEnd {
 public:
  // Writing to `output` and `errors`, the metrics files in `metricsFolder`, or where
  // the context's KESTREL_METRICS_DIR names; `processesUnreadable` as the batch run says.
  PosixEnd(int output, int errors, std::string metricsFolder = "",
           bool processesUnreadable = false);

  // This process's: its variables, the clock, its current directory, whether /proc could
  // be read.
  ProgramEndContext context(bool plainRowsPrinted) override;
  void writeOutput(const std::string& text) override;
  void writeErrors(const std::string& text) override;
  std::string metricsPathOf(const std::string& name) override;
  // Any user may write to the folder, and so plant or replace the file first.
  std::string metricsFolderWarning(const std::string& name) override;
  std::string previousMetricsFile(const std::string& name) override;
  // Readable by the collector whoever runs it, whatever the umask.
  std::optional<std::string> replaceMetricsFile(const std::string& name,
                                                const std::string& text) override;
  bool removeMetricsFile(const std::string& name) override;

 private:
  std::string folder_;
  int output_;
  int errors_;
  bool processesUnreadable_;
};

}  // namespace

std::unique_ptr<HostEnd> posixEnd(int output, int errors, std::string metricsFolder,
                                  bool processesUnreadable) {
  return std::make_unique<PosixEnd>(output, errors, std::move(metricsFolder), processesUnreadable);
}

PosixEnd::PosixEnd(int output, int errors, std::string metricsFolder, bool processesUnreadable)
    : folder_(std::move(metricsFolder)),
      output_(output),
      errors_(errors),
      processesUnreadable_(processesUnreadable) {}

ProgramEndContext PosixEnd::context(bool plainRowsPrinted) {
  char folder[PATH_MAX];
  ProgramEndContext context;
  context.variables = currentVariables();
  context.plainRowsPrinted = plainRowsPrinted;
  context.unixSeconds = time(nullptr);
  context.folder = getcwd(folder, sizeof folder) != nullptr ? folder : "";
  context.processesUnreadable = processesUnreadable_;
  if (folder_.empty()) folder_ = variableOf(context.variables, kMetricsFolderVariable);
  return context;
}

void PosixEnd::writeOutput(const std::string& text) { writeAllTo(output_, text); }

void PosixEnd::writeErrors(const std::string& text) { writeAllTo(errors_, text); }

std::string PosixEnd::metricsPathOf(const std::string& name) { return folder_ + "/" + name; }

std::string PosixEnd::metricsFolderWarning(const std::string& name) {
  struct stat folder;
  if (stat(folder_.c_str(), &folder) != 0 || (folder.st_mode & S_IWOTH) == 0) return "";
  return "bkreport: warning: any user may write to " + folder_ + ", and so plant or replace " +
         name + "\n";
}

std::string PosixEnd::previousMetricsFile(const std::string& name) {
  const int descriptor =
      open(metricsPathOf(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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

std::optional<std::string> PosixEnd::replaceMetricsFile(const std::string& name,
                                                        const std::string& text) {
  const int error = replaceFile(folder_, name, text, kMetricsFileMode);
  if (error == 0) return std::nullopt;
  return causeOf(error, metricsPathOf(name));
}

bool PosixEnd::removeMetricsFile(const std::string& name) {
  return unlink(metricsPathOf(name).c_str()) == 0;
}

}  // namespace platform
}  // namespace kestrel
