#ifndef KESTREL_PLATFORM_HOSTED_OUTCOME_VERDICT_H_
#define KESTREL_PLATFORM_HOSTED_OUTCOME_VERDICT_H_

// The report's verdict as an exit status, for a scheduler that reads only that.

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
int exitStatusFor(const ReportOutcome& outcome, std::string_view asked);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_OUTCOME_VERDICT_H_
