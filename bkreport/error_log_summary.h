#ifndef KESTREL_BKREPORT_ERROR_LOG_SUMMARY_H_
#define KESTREL_BKREPORT_ERROR_LOG_SUMMARY_H_

// The second half of the report: the batch name from the error-log list, the size of
// every listed log, and the verdict inside the box.

#include "bkreport/report_state.h"

namespace kestrel {

// Opens the list, shows the upper-cased batch name and forms the log-name pattern.
FileError readBatchName(ReportState& report);

// Sizes the next listed log; `listEnded` is set instead when no entry is left.
FileError checkNextLog(ReportState& report, bool& listEnded);

// "All error log files are empty.", or a beep and the warning with count and pattern.
FileError writeVerdict(ReportState& report);

}  // namespace kestrel

#endif  // KESTREL_BKREPORT_ERROR_LOG_SUMMARY_H_
