#ifndef KESTREL_PLATFORM_HOSTED_OUTCOME_EXIT_STATUS_H_
#define KESTREL_PLATFORM_HOSTED_OUTCOME_EXIT_STATUS_H_

// The report's verdict as an exit status, for a scheduler that reads only that; and the
// batch file's own exit status, handed to bkreport in KESTREL_BATCH_STATUS by the batch
// file's end (`trap 'KESTREL_BATCH_STATUS=$? bkreport' EXIT`, or %ERRORLEVEL% in
// cmd.exe): a batch file that failed half way is a failed night, whatever its logs say.

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/hosted/report_outcome.h"

namespace kestrel {
namespace platform {

// The status the variable holds: a whole number in decimal, as $? and %ERRORLEVEL% give
// it. Nothing where it is unset, empty or anything else.
std::optional<int32_t> batchStatusOf(std::string_view value);

// "The batch file ended with status N." and a line end, for a status other than 0;
// empty otherwise.
std::string batchStatusLine(std::optional<int32_t> status);

constexpr int kExitAllEmpty = 0;
constexpr int kExitLogHoldsMessage = 1;
constexpr int kExitNoVerdict = 2;
constexpr int kExitBatchFileFailed = 3;
constexpr int kExitMetricsNotWritten = 4;

// What the end of the program knows beside the report's outcome.
struct RunEnd {
  std::optional<int32_t> batchStatus;  // KESTREL_BATCH_STATUS
  bool metricsNotWritten = false;      // KESTREL_METRICS_DIR asked for a file, not written
};

// 0 unless `asked` (KESTREL_EXIT_STATUS) is anything but empty or "0" and the report
// ran: then 2 when no verdict was reached, 1 when a log holds a message; else 3 when the
// batch file ended with a status other than 0, 4 when the metrics file was not written,
// and 0 for "all empty" only when neither.
int exitStatusFor(const ReportOutcome& outcome, std::string_view asked, const RunEnd& end = {});

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_OUTCOME_EXIT_STATUS_H_
