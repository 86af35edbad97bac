#include "bkreport/backup_report.h"

#include "bkreport/report_screen.h"
#include "common/console.h"
#include "common/extended_real.h"
#include "common/platform.h"
#include "common/work_files.h"

namespace kestrel {
namespace {

[[noreturn]] void endReport(BackupReport& report) {
  (void)closeAll(report.files);
  platform::endProgram();
}

[[noreturn]] void endOnBreak(void* report) { endReport(*static_cast<BackupReport*>(report)); }

FileError measureElapsedTime(BackupReport& report) {
  bool refused = false;
  Result<ElapsedTime> elapsed = computeElapsedTime(report.files, report.held, refused);
  if (refused) platform::reportStartTimeRefused();
  RETURN_IF_FAILED(elapsed.error);
  report.elapsed = elapsed.value;
  platform::reportElapsedSeconds(report.elapsed.seconds);
  return FileError::kNone;
}

// The running batch file is named before anything of the list is known, so that the
// metrics of a night that reaches no verdict are still filed under that batch file.
void tellRunningBatchName() {
  Result<Text> running = runningBatchName();
  if (running.ok() && running.value.length() > 0) {
    platform::reportRunningBatchName(running.value.view().data, running.value.length());
  }
}

void tellNoVerdict(platform::NoVerdictReason reason, TextView text = TextView(),
                   FileError code = FileError::kNone) {
  platform::reportNoVerdict(reason, text.data, text.length, codeOf(code));
}

// The list is used only when this run wrote it and it names the running batch file;
// any other is taken as missing, so that no old or foreign list gives a verdict.
FileError openThisRunsList(BackupReport& report) {
  bool refused = false;
  FileError opened = openThisRunsWorkFile(report.files, kListFile, kErrorListName, refused);
  if (opened == FileError::kFileNotFound) {
    tellNoVerdict(refused ? platform::NoVerdictReason::kListNotThisRuns
                          : platform::NoVerdictReason::kNoList);
  }
  RETURN_IF_FAILED(opened);
  ASSIGN_OR_RETURN(report.batchName, readLine(report.files, kListFile));
  ASSIGN_OR_RETURN(bool running, namesRunningBatchFile(report.batchName.view()));
  if (running) return FileError::kNone;
  tellNoVerdict(platform::NoVerdictReason::kListOfAnotherBatch, report.batchName.view());
  return FileError::kFileNotFound;
}

// Opens the list, shows the upper-cased batch name and forms the log-name pattern.
FileError readBatchName(BackupReport& report) {
  RETURN_IF_FAILED(openThisRunsList(report));
  upperCase(report.batchName);
  platform::reportBatchName(report.batchName.view().data, report.batchName.length());
  ASSIGN_OR_RETURN(int16_t dot, findText(1, report.batchName.view(), "."));
  ASSIGN_OR_RETURN(TextView stem, leftPart(report.batchName.view(), static_cast<int16_t>(dot - 1)));
  ASSIGN_OR_RETURN(report.logPattern, Text::copyOf(stem));
  RETURN_IF_FAILED(report.logPattern.append(".?LG"));
  upperCase(report.logPattern);
  RETURN_IF_FAILED(showBatchName(report.console, report.batchName.view()));
  report.logCount = 0;
  return FileError::kNone;
}

// Sizes the next listed log; true when no entry was left.
Result<bool> checkNextLog(BackupReport& report) {
  ASSIGN_OR_RETURN(bool listEnded, atEndOfFile(report.files, kListFile));
  if (listEnded) return true;
  ASSIGN_OR_RETURN(Text path, readLine(report.files, kListFile));
  platform::reportLogListed();
  FileError opened = openForInput(report.files, kLogFile, path.view());
  if (opened != FileError::kNone && opened != FileError::kFileNotFound) {
    const bool tooLong =
        opened == FileError::kBadFileName && path.length() > platform::longestName();
    tellNoVerdict(tooLong ? platform::NoVerdictReason::kNameTooLong
                          : platform::NoVerdictReason::kLogNotOpened,
                  path.view(), opened);
  }
  if (opened == FileError::kFileNotFound)
    platform::reportLogMissing(path.view().data, path.length());
  RETURN_IF_FAILED(opened);
  ASSIGN_OR_RETURN(Real size, sizeOf(report.files, kLogFile));
  // Whatever a log holds, a byte in it is a message.
  if (size > 0) {
    ++report.logCount;
    ASSIGN_OR_RETURN(uint16_t handle, hostHandleOf(report.files, kLogFile));
    platform::reportLogWithMessage(path.view().data, path.length(),
                                   static_cast<uint32_t>(wholeInRange(size)), handle);
  }
  RETURN_IF_FAILED(closeFile(report.files, kLogFile));
  return false;
}

FileError writeTheVerdict(BackupReport& report) {
  RETURN_IF_FAILED(writeVerdict(report.console, report.logCount, report.logPattern.view()));
  platform::reportVerdictReached();
  return FileError::kNone;
}

// Where the report goes once the step under way has ended with `failure`: to `next`
// when it succeeded, else where the handler lets it go on.
ReportStep stepAfter(BackupReport& report, FileError failure, ReportStep next) {
  return failure == FileError::kNone ? next : handleError(report, failure);
}

// Performs the step under way and gives the one that follows.
ReportStep perform(BackupReport& report) {
  switch (report.step) {
    case ReportStep::kElapsedTime:
      return stepAfter(report, measureElapsedTime(report), ReportStep::kReportBox);
    case ReportStep::kReportBox:
      return stepAfter(report, drawReportBox(report.console, report.startMissing, report.elapsed),
                       ReportStep::kBatchName);
    case ReportStep::kBatchName:
      return stepAfter(report, readBatchName(report), ReportStep::kNextLog);
    case ReportStep::kNextLog: {
      Result<bool> listEnded = checkNextLog(report);
      return stepAfter(report, listEnded.error,
                       listEnded.value ? ReportStep::kVerdict : ReportStep::kNextLog);
    }
    case ReportStep::kVerdict:
      return stepAfter(report, writeTheVerdict(report), ReportStep::kEnd);
    case ReportStep::kEnd:
      break;
  }
  return ReportStep::kEnd;
}

}  // namespace

ReportStep handleError(BackupReport& report, FileError code) {
  code = report.held.report(code);
  if (isFatal(code)) {
    writeFatalMessage(report.console, code, static_cast<uint16_t>(report.step));
    return ReportStep::kEnd;
  }
  if (code != FileError::kFileNotFound) return ReportStep::kEnd;
  switch (report.step) {
    case ReportStep::kElapsedTime:
    case ReportStep::kReportBox:
      report.startMissing = true;
      return ReportStep::kReportBox;
    case ReportStep::kBatchName:
      return ReportStep::kEnd;
    case ReportStep::kNextLog:
    case ReportStep::kVerdict:
      return ReportStep::kNextLog;
    case ReportStep::kEnd:
      break;
  }
  return ReportStep::kEnd;
}

void runBackupReport() {
  BackupReport report;
  report.held.code = FileError::kNone;
  report.step = ReportStep::kElapsedTime;
  report.startMissing = false;
  report.elapsed = ElapsedTime{};
  report.logCount = 0;
  platform::reportBegins();
  report.console = takeOverConsole(ProgramEnd{endOnBreak, &report});
  tellRunningBatchName();
  while (report.step != ReportStep::kEnd) report.step = perform(report);
  endReport(report);
}

}  // namespace kestrel
