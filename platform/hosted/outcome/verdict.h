#ifndef KESTREL_PLATFORM_HOSTED_OUTCOME_VERDICT_H_
#define KESTREL_PLATFORM_HOSTED_OUTCOME_VERDICT_H_

// The report's verdict as it leaves the program beyond the box: the exit status that
// carries it for a scheduler, and the failing logs named under the plain rows.

#include <string>
#include <string_view>

#include "platform/hosted/report_outcome.h"

namespace kestrel {
namespace platform {

constexpr int kExitAllEmpty = 0;
constexpr int kExitLogHoldsMessage = 1;
constexpr int kExitNoVerdict = 2;

// 0 unless `asked` (KESTREL_EXIT_STATUS) is anything but empty or "0" and the report
// ran: then 0 for "all empty", 1 when a log holds a message, 2 when no verdict was
// reached.
int reportExitStatus(const ReportOutcome& outcome, std::string_view asked);

// A line for each failing log named, "PATH: N bytes", the path as listed in UTF-8 with
// every byte shown as its glyph (so no control byte reaches the reader), then a line
// that counts the rest. Nothing when no log holds a message.
std::string failingLogLines(const ReportOutcome& outcome);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_OUTCOME_VERDICT_H_
