#ifndef KESTREL_PLATFORM_WINDOWS_OUTCOME_PASS_ON_OUTCOME_H_
#define KESTREL_PLATFORM_WINDOWS_OUTCOME_PASS_ON_OUTCOME_H_

// Where the report's outcome goes beyond the box at the program's end, as on Linux:
// the failing logs and the batch file's own failure under the plain rows, the metrics
// file KESTREL_METRICS_DIR asks for (the Windows exporter's textfile collector reads the
// same format), and the exit status that carries the verdict for a scheduler. The start
// recorder's end puts the run's start into that same metrics file.

#include <stdint.h>

#include <optional>
#include <string>

#include "platform/hosted/report_outcome.h"

namespace kestrel {
namespace platform {

struct ProgramEndContext {
  std::wstring metricsDirectory;       // KESTREL_METRICS_DIR, empty when unset
  std::string exitStatusAsked;         // KESTREL_EXIT_STATUS
  std::optional<int32_t> batchStatus;  // KESTREL_BATCH_STATUS
  bool plainRowsPrinted;
  int64_t unixSeconds;
  std::string folder;  // the current directory, in UTF-8
};

// The exit status. A metrics file that cannot be written changes nothing of the report
// but that status, which is then never 0 (where it carries the verdict): a line on
// standard error says which and why, and the old file is removed where it can be. A
// report with a verdict on a known batch file removes its folder's file of none.
int passOnReportOutcome(const ReportOutcome& outcome, const ProgramEndContext& context);

// The run's start, quietly, into the metrics file of the batch file bkstart lists.
void passOnRunStart(const RunStart& start, const ProgramEndContext& context);

// The context of this process: its variables, the clock.
ProgramEndContext currentEndContext(bool plainRowsPrinted);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_OUTCOME_PASS_ON_OUTCOME_H_
