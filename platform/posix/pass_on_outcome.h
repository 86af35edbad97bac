#ifndef KESTREL_PLATFORM_POSIX_PASS_ON_OUTCOME_H_
#define KESTREL_PLATFORM_POSIX_PASS_ON_OUTCOME_H_

// Where the report's outcome goes beyond the box, at the program's end, once the
// screen is finished: the failing logs under the plain rows, the metrics file that
// KESTREL_METRICS_DIR asks for, and the exit status. Nothing for a program that made
// no report.

#include <stdint.h>

#include "platform/posix/report_outcome.h"
#include "platform/posix/screen/environment.h"

namespace kestrel {
namespace platform {

struct ProgramEndContext {
  EnvironmentVariables variables;
  bool plainRowsPrinted;  // the screen went to `output` as plain rows
  int output;
  int64_t unixSeconds;
};

// The exit status. A metrics file that cannot be written changes nothing.
int passOnReportOutcome(const ReportOutcome& outcome, const ProgramEndContext& context);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_PASS_ON_OUTCOME_H_
