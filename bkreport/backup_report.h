#ifndef KESTREL_BKREPORT_BACKUP_REPORT_H_
#define KESTREL_BKREPORT_BACKUP_REPORT_H_

// The backup report from start to end: the elapsed time, the box, the error-log
// summary, and the one handler that decides where a failure lets the report go on.

#include "bkreport/report_state.h"

namespace kestrel {

// The steps of the report, in order. After a missing file the handler goes on at one
// of three of them: without "batstart", at drawing the box (which then shows that the
// start time is not available); without a listed log, at the next log of the list;
// without ERRLIST.TMP, at the end.
enum class ReportStep : uint8_t {
  kElapsedTime = 1,
  kReportBox,
  kBatchName,
  kNextLog,
  kVerdict,
  kEnd,
};

// Reads "batstart" and the clock into the elapsed time and its labels.
FileError computeElapsedTime(ReportState& report);

// Where the report goes on after a failure in `step`; kEnd ends it.
ReportStep handleError(ReportState& report, FileError code, ReportStep step);

// The whole program; ends it with every file closed.
[[noreturn]] void runBackupReport();

}  // namespace kestrel

#endif  // KESTREL_BKREPORT_BACKUP_REPORT_H_
