#ifndef KESTREL_PLATFORM_HOSTED_PROGRAM_END_H_
#define KESTREL_PLATFORM_HOSTED_PROGRAM_END_H_

// The end of a program on the hosts that pass its outcome on (POSIX, Windows), once its
// own steps are over: the display finished, then what the programs told passed on
// beyond the screen: under the plain rows the failing logs, why no verdict was reached
// and the batch file's own failure (for cron's mail, the journal, a scheduler's log); on
// a terminal the reason for no verdict under the box; the metrics file that
// KESTREL_METRICS_DIR asks for; and the exit status that carries the verdict. Each host
// gives its few primitives (HostEnd) and ends the process with the status.

#include <stdint.h>

#include <optional>
#include <string>

#include "platform/hosted/outcome/verdict_lines.h"
#include "platform/hosted/report_outcome.h"
#include "platform/hosted/run/variable_names.h"

namespace kestrel {
namespace platform {

// What the end is to go by: the process's surroundings as the host found them.
struct ProgramEndContext {
  EnvironmentVariables variables;  // those of variable_names.h, in UTF-8
  Drives drives = Drives::kMappedByVariables;
  bool plainRowsPrinted = false;  // the screen went to standard output as plain rows
  int64_t unixSeconds = 0;
  std::string folder;                // the current directory (UTF-8): the work files'
  bool processesUnreadable = false;  // no batch run could be known: /proc could not be read
};

// What the end asks of its host: standard output and error for a person, and the files
// of the metrics folder, by name.
class HostEnd {
 public:
  virtual ~HostEnd() = default;

  virtual ProgramEndContext context(bool plainRowsPrinted) = 0;
  virtual void writeOutput(const std::string& text) = 0;
  virtual void writeErrors(const std::string& text) = 0;
  // The file as a message names it.
  virtual std::string metricsPathOf(const std::string& name) = 0;
  // A line that warns of the folder before `name` is written in it, where there is one.
  virtual std::string metricsFolderWarning(const std::string& name) = 0;
  // The file at the name now, where it is a plain file small enough to be one of ours;
  // else nothing.
  virtual std::string previousMetricsFile(const std::string& name) = 0;
  // Made anew and put in place whole; why not, where it was not.
  virtual std::optional<std::string> replaceMetricsFile(const std::string& name,
                                                        const std::string& text) = 0;
  virtual bool removeMetricsFile(const std::string& name) = 0;
};

// The display finished and the outcome passed on; the exit status. A program that told
// nothing (the start recorder without KESTREL_METRICS_DIR aside) asks nothing of its
// surroundings.
int endOfProgram(HostEnd& host);

// The exit status. A metrics file that cannot be written changes nothing of the report
// but that status, which is then never 0 (where it carries the verdict): a line on
// standard error says which file and why, and the old file is removed where it can be.
// A report with a verdict on a known batch file removes its folder's file of no known
// batch file, which no later night would replace.
int passOnReportOutcome(const ReportOutcome& outcome, const ProgramEndContext& context,
                        HostEnd& host);

// As exitStatusFor (platform/hosted/outcome/exit_status.h) says, from KESTREL_EXIT_STATUS and
// KESTREL_BATCH_STATUS.
int reportExitStatus(const ReportOutcome& outcome, const EnvironmentVariables& variables,
                     bool metricsNotWritten = false);

// The run's start written into the metrics file of the batch file bkstart lists, beside
// the last report's series, where KESTREL_METRICS_DIR asks for it; quietly, as bkstart
// does all it does: the report that follows tells of a file that cannot be written.
void passOnRunStart(const RunStart& start, const ProgramEndContext& context, HostEnd& host);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_PROGRAM_END_H_
