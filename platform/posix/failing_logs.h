#ifndef KESTREL_PLATFORM_POSIX_FAILING_LOGS_H_
#define KESTREL_PLATFORM_POSIX_FAILING_LOGS_H_

// Under the report's plain rows (cron's mail, the journal), which logs hold a message.

#include <string>

#include "platform/posix/report_outcome.h"

namespace kestrel {
namespace platform {

// A line for each failing log named, "PATH: N bytes", the path as listed in UTF-8 with
// every byte shown as its glyph (so no control byte reaches the reader), then a line
// that counts the rest. Nothing when no log holds a message.
std::string failingLogLines(const ReportOutcome& outcome);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_FAILING_LOGS_H_
