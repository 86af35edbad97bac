#ifndef KESTREL_PLATFORM_POSIX_REPORT_EXIT_STATUS_H_
#define KESTREL_PLATFORM_POSIX_REPORT_EXIT_STATUS_H_

// The exit status that carries the report's verdict, for cron, chronic and systemd.

#include "platform/posix/report_outcome.h"
#include "platform/posix/screen/environment.h"

namespace kestrel {
namespace platform {

constexpr int kExitAllEmpty = 0;
constexpr int kExitLogHoldsMessage = 1;
constexpr int kExitNoVerdict = 2;

// 0 unless KESTREL_EXIT_STATUS is set to anything but empty or "0" and the report ran:
// then 0 for "all empty", 1 when a log holds a message, 2 when no verdict was reached.
int reportExitStatus(const ReportOutcome& outcome, const EnvironmentVariables& variables);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_REPORT_EXIT_STATUS_H_
