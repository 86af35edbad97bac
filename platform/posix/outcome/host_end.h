#ifndef KESTREL_PLATFORM_POSIX_OUTCOME_HOST_END_H_
#define KESTREL_PLATFORM_POSIX_OUTCOME_HOST_END_H_

// What the program's end (platform/hosted/program_end.h) asks of Linux: the process's
// surroundings, its standard output and error, and the files of the metrics folder.

#include <string>

#include "platform/hosted/program_end.h"

namespace kestrel {
namespace platform {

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

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_OUTCOME_HOST_END_H_
