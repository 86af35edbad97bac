#ifndef KESTREL_PLATFORM_POSIX_OUTCOME_PASS_ON_OUTCOME_H_
#define KESTREL_PLATFORM_POSIX_OUTCOME_PASS_ON_OUTCOME_H_

// Where the report's outcome goes beyond the box, at the program's end, once the
// screen is finished: the failing logs, why no verdict was reached and the batch file's
// own failure under the plain rows (cron's mail, the journal), the metrics file that
// KESTREL_METRICS_DIR asks for, and the exit status that carries the verdict for cron,
// chronic and systemd. The start recorder's end puts the run's start into that same
// metrics file.

#include <stdint.h>

#include <optional>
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

// The exit status. A metrics file that cannot be written changes nothing of the report
// but that status, which is then never 0 (where it carries the verdict): a line on
// `errors` says which file and why, and the old file is removed where it can be. Another
// line warns of a folder that any user may write to, where another could plant a file of
// the same name first. A report with a verdict on a known batch file removes its folder's
// file of no known batch file, which no later night would replace.
int passOnReportOutcome(const ReportOutcome& outcome, const ProgramEndContext& context);

// As exitStatusFor (platform/hosted/outcome/verdict.h) says, from KESTREL_EXIT_STATUS and
// KESTREL_BATCH_STATUS.
int reportExitStatus(const ReportOutcome& outcome, const EnvironmentVariables& variables,
                     bool metricsNotWritten = false);

// The run's start written into the metrics file of the batch file bkstart lists, beside
// the last report's series, where KESTREL_METRICS_DIR asks for it; quietly, as bkstart
// does all it does: the report that follows tells of a file that cannot be written.
void passOnRunStart(const RunStart& start, const ProgramEndContext& context);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_OUTCOME_PASS_ON_OUTCOME_H_
