#include "bkreport/backup_report.h"

#include "bkreport/error_log_summary.h"
#include "bkreport/report_screen.h"
#include "common/clock.h"
#include "common/fatal_message.h"
#include "common/number_text.h"
#include "common/platform.h"
#include "common/work_files.h"

namespace kestrel {
namespace {

[[noreturn]] void endReport(ReportState& report) {
  (void)closeAll(report.files);
  platform::endProgram();
}

[[noreturn]] void endOnBreak(void* report) { endReport(*static_cast<ReportState*>(report)); }

// Performs one step; `next` is where the report goes when the step succeeds.
FileError perform(ReportState& report, ReportStep step, ReportStep& next) {
  switch (step) {
    case ReportStep::kElapsedTime:
      next = ReportStep::kReportBox;
      return computeElapsedTime(report);
    case ReportStep::kReportBox:
      next = ReportStep::kBatchName;
      return drawReportBox(report);
    case ReportStep::kBatchName:
      next = ReportStep::kNextLog;
      return readBatchName(report);
    case ReportStep::kNextLog: {
      bool listEnded = false;
      FileError failure = checkNextLog(report, listEnded);
      next = listEnded ? ReportStep::kVerdict : ReportStep::kNextLog;
      return failure;
    }
    case ReportStep::kVerdict:
      next = ReportStep::kEnd;
      return writeVerdict(report);
    case ReportStep::kEnd:
      break;
  }
  next = ReportStep::kEnd;
  return FileError::kNone;
}

}  // namespace

FileError computeElapsedTime(ReportState& report) {
  report.startMissing = false;
  report.openContext = OpenContext::kStartStamp;
  RETURN_IF_FAILED(openForInput(report.files, kStampFile, kStartStampName));
  ASSIGN_OR_RETURN(Text stampText, readItem(report.files, kStampFile));
  RETURN_IF_FAILED(closeFile(report.files, kStampFile));
  int32_t nowSeconds = roundToInteger(secondsSinceMidnight(), report.held);
  report.elapsed = elapsedTimeSince(toNumber(stampText.view()), nowSeconds, report.held);
  platform::reportElapsedSeconds(report.elapsed.seconds);
  return FileError::kNone;
}

ReportStep handleError(ReportState& report, FileError code, ReportStep step) {
  code = report.held.report(code);
  if (isFatal(code)) {
    writeFatalMessage(report.console, code, static_cast<uint16_t>(step));
    return ReportStep::kEnd;
  }
  if (code != FileError::kFileNotFound) return ReportStep::kEnd;
  switch (report.openContext) {
    case OpenContext::kStartStamp:
      report.startMissing = true;
      return ReportStep::kReportBox;
    case OpenContext::kErrorList:
      return ReportStep::kEnd;
    case OpenContext::kErrorLogs:
      return ReportStep::kNextLog;
    case OpenContext::kNone:
      break;
  }
  return ReportStep::kEnd;
}

void runBackupReport() {
  ReportState report;
  report.held.code = FileError::kNone;
  report.startMissing = false;
  report.openContext = OpenContext::kNone;
  report.elapsed = ElapsedTime{};
  report.logCount = 0;
  platform::reportBegins();
  report.console = takeOverConsole(ProgramEnd{endOnBreak, &report});
  ReportStep step = ReportStep::kElapsedTime;
  while (step != ReportStep::kEnd) {
    ReportStep next = ReportStep::kEnd;
    FileError failure = perform(report, step, next);
    step = failure == FileError::kNone ? next : handleError(report, failure, step);
  }
  endReport(report);
}

}  // namespace kestrel
