#ifndef KESTREL_PLATFORM_POSIX_OUTCOME_PASS_ON_OUTCOME_H_
#define KESTREL_PLATFORM_POSIX_OUTCOME_PASS_ON_OUTCOME_H_

// Where the report's outcome goes beyond the box, at the program's end, once the
// screen is finished: the failing logs and why no verdict was reached under the plain
// rows (cron's mail, the journal),
// the metrics file that KESTREL_METRICS_DIR asks for, and the exit status that carries
// the verdict for cron, chronic and systemd. Nothing for a program that made no report.

#include <stdint.h>

#include <string>

#include "platform/hosted/outcome/verdict.h"
#include "platform/hosted/report_outcome.h"
#include "platform/posix/screen/environment.h"

namespace kestrel {
namespace platform {

struct ProgramEndContext {
  EnvironmentVariables variables;
  bool plainRowsPrinted;  // the screen went to `output` as plain rows
  int output;
  int64_t unixSeconds;
  std::string folder;                // the current directory, where the report's work files are
  int errors;                        // where a metrics file that could not be written is told of
  bool processesUnreadable = false;  // no batch run could be known: /proc could not be read
};

// The exit status. A metrics file that cannot be written changes nothing of the report:
// a line on `errors` says which and why, and another warns of a folder that any user may
// write to, where another could plant a file of the same name first.
int passOnReportOutcome(const ReportOutcome& outcome, const ProgramEndContext& context);

// 0 unless KESTREL_EXIT_STATUS is set to anything but empty or "0" and the report ran:
// then 0 for "all empty", 1 when a log holds a message, 2 when no verdict was reached.
int reportExitStatus(const ReportOutcome& outcome, const EnvironmentVariables& variables);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_OUTCOME_PASS_ON_OUTCOME_H_
