#ifndef KESTREL_PLATFORM_WINDOWS_OUTCOME_HOST_END_H_
#define KESTREL_PLATFORM_WINDOWS_OUTCOME_HOST_END_H_

// What the program's end (platform/hosted/program_end.h) asks of Windows: the process's
// surroundings, its standard output and error in the console's code page, and the files
// of the metrics folder (the Windows exporter's textfile collector reads the same
// format).

#include <string>

#include "platform/hosted/program_end.h"

namespace kestrel {
namespace platform {

class WindowsEnd : public HostEnd {
 public:
  // This process's: its variables (in UTF-8), the clock, its current directory.
  ProgramEndContext context(bool plainRowsPrinted) override;
  void writeOutput(const std::string& text) override;
  void writeErrors(const std::string& text) override;
  std::string metricsPathOf(const std::string& name) override;
  std::string metricsFolderWarning(const std::string& name) override;
  std::string previousMetricsFile(const std::string& name) override;
  std::optional<std::string> replaceMetricsFile(const std::string& name,
                                                const std::string& text) override;
  bool removeMetricsFile(const std::string& name) override;

 private:
  std::wstring folder_;  // KESTREL_METRICS_DIR, as Windows spells it
};

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_OUTCOME_HOST_END_H_
