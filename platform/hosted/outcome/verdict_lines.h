#ifndef KESTREL_PLATFORM_HOSTED_OUTCOME_VERDICT_LINES_H_
#define KESTREL_PLATFORM_HOSTED_OUTCOME_VERDICT_LINES_H_

// The lines under the plain rows of the report, for the reader of cron's mail or the
// journal: which logs hold a message, and why no verdict was reached. Paths and names go
// out in UTF-8 with every byte shown as its glyph, so no control byte reaches the reader.

#include <stdint.h>

#include <string>

#include "platform/hosted/report_outcome.h"
#include "platform/hosted/run/variable_names.h"

namespace kestrel {
namespace platform {

// A line for each failing log named, "PATH (HOST PATH): N bytes", then a line that
// counts the rest; the same for the listed logs that are not there. Nothing when every
// log is there and empty.
std::string failingLogLines(const ReportOutcome& outcome);

// How a host finds a path's drive: through KESTREL_DRIVE_X variables (Linux), or as
// its own (Windows), where a drive is never "not mapped".
enum class Drives : uint8_t { kMappedByVariables, kHostsOwn };

// The columns of a reason line: the box's width, so that on a terminal it stands whole on
// the row under the box.
constexpr size_t kLineColumns = 80;

// "No verdict: " and why, on one line of at most kLineColumns columns: a name or line
// quoted from a file is cut to fit. Nothing for a report with a verdict. `variables` tell
// which drives are mapped; `longest` is the host's longestName(), asked where the host's
// layer is linked.
std::string noVerdictLine(const ReportOutcome& outcome, const EnvironmentVariables& variables,
                          Drives drives = Drives::kMappedByVariables,
                          uint16_t longest = longestName());

// The line saying why the start time is missing where BATSTART was not believed, then the
// no-verdict line. Nothing for a report with a verdict and its time.
std::string reasonLines(const ReportOutcome& outcome, const EnvironmentVariables& variables,
                        Drives drives = Drives::kMappedByVariables,
                        uint16_t longest = longestName());

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_OUTCOME_VERDICT_LINES_H_
