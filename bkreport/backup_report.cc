#include "bkreport/backup_report.h"

#include "bkreport/report_screen.h"
#include "common/console.h"
#include "common/extended_real.h"
#include "common/platform.h"
#include "common/work_files.h"

namespace kestrel {
namespace {

using platform::NoVerdictReason;

void tellNoVerdict(NoVerdictReason reason, TextView text = TextView(),
                   FileError code = FileError::kNone) {
  platform::reportNoVerdict(reason, text.data, text.length, codeOf(code));
}

[[noreturn]] void endReport(BackupReport& report) {
  (void)closeAll(report.files);
  platform::endProgram();
}

[[noreturn]] void endOnBreak(void* report) {
  tellNoVerdict(NoVerdictReason::kStopped);
  endReport(*static_cast<BackupReport*>(report));
}

FileError measureElapsedTime(BackupReport& report) {
  Result<ElapsedTime> elapsed = computeElapsedTime(report.files, report.held, report.stamp);
  if (report.stamp.origin != platform::WorkFileOrigin::kBelievable) {
    platform::reportStartTimeRefused(report.stamp.origin);
  }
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

NoVerdictReason reasonForRefused(platform::WorkFileOrigin origin) {
  return origin == platform::WorkFileOrigin::kAnotherUser ? NoVerdictReason::kListOfAnotherUser
                                                          : NoVerdictReason::kListNotThisRuns;
}

// Whether the list, read up to its batch name, lists the logs that the running batch file
// names: one of the same name in another folder lists other logs. True where the host
// knows no running batch file.
Result<bool> listsTheRunningBatchFilesLogs(BackupReport& report) {
  char name[kLongestBatchFileName];
  if (platform::runningBatchFileName(name, kLongestBatchFileName) == 0) return true;
  uint16_t handle = 0;
  RETURN_IF_FAILED(fileErrorFor(platform::openRunningBatchFile(&handle)));
  RETURN_IF_FAILED(openHandleForInput(report.files, kRunningBatchFile, handle));
  Result<bool> same = listsTheLogsOf(report.files, kListFile, kRunningBatchFile);
  RETURN_IF_FAILED(closeFile(report.files, kRunningBatchFile));
  RETURN_IF_FAILED(same.error);
  if (!same.value) return false;
  // Read again from its first path, for the logs to be looked at.
  RETURN_IF_FAILED(rewindInput(report.files, kListFile));
  RETURN_IF_FAILED(readLine(report.files, kListFile).error);
  return true;
}

// Whether the list just opened is the one this run wrote: no older than its stamp,
// naming the running batch file and listing that batch file's logs. Tells why not.
Result<bool> isThisRunsList(BackupReport& report, const WorkFileStanding& list) {
  if (!writtenSinceStamp(list, report.stamp)) {
    tellNoVerdict(NoVerdictReason::kListOlderThanStamp);
    return false;
  }
  ASSIGN_OR_RETURN(report.batchName, readLine(report.files, kListFile));
  ASSIGN_OR_RETURN(bool running, namesRunningBatchFile(report.batchName.view()));
  if (!running) {
    tellNoVerdict(NoVerdictReason::kListOfAnotherBatch, report.batchName.view());
    return false;
  }
  ASSIGN_OR_RETURN(bool same, listsTheRunningBatchFilesLogs(report));
  if (!same) tellNoVerdict(NoVerdictReason::kListNotOfThisBatch);
  return same;
}

// The list is used only when it is this run's; any other is taken as missing, so that no
// old or foreign list gives a verdict.
FileError openThisRunsList(BackupReport& report) {
  WorkFileStanding list;
  FileError opened = openThisRunsWorkFile(report.files, kListFile, kErrorListName, list);
  if (opened == FileError::kFileNotFound) {
    tellNoVerdict(list.origin == platform::WorkFileOrigin::kBelievable
                      ? NoVerdictReason::kNoList
                      : reasonForRefused(list.origin));
  }
  RETURN_IF_FAILED(opened);
  ASSIGN_OR_RETURN(bool ours, isThisRunsList(report, list));
  return ours ? FileError::kNone : FileError::kFileNotFound;
}

// Opens the list, shows the upper-cased batch name and forms the log-name pattern.
FileError readBatchName(BackupReport& report) {
  RETURN_IF_FAILED(openThisRunsList(report));
  upperCase(report.batchName);
  platform::reportBatchName(report.batchName.view().data, report.batchName.length());
  ASSIGN_OR_RETURN(int16_t dot, findText(1, report.batchName.view(), "."));
  if (dot == 0) tellNoVerdict(NoVerdictReason::kNoDotInBatchName, report.batchName.view());
  ASSIGN_OR_RETURN(TextView stem, leftPart(report.batchName.view(), static_cast<int16_t>(dot - 1)));
  ASSIGN_OR_RETURN(report.logPattern, Text::copyOf(stem));
  RETURN_IF_FAILED(report.logPattern.append(".?LG"));
  upperCase(report.logPattern);
  RETURN_IF_FAILED(showBatchName(report.console, report.batchName.view()));
  report.logCount = 0;
  report.logsListed = 0;
  return FileError::kNone;
}

void tellLogNotOpened(TextView path, FileError opened) {
  const bool tooLong = opened == FileError::kBadFileName && path.length > platform::longestName();
  tellNoVerdict(tooLong ? NoVerdictReason::kNameTooLong : NoVerdictReason::kLogNotOpened, path,
                opened);
}

// Sizes the next listed log; true when no entry was left.
Result<bool> checkNextLog(BackupReport& report) {
  ASSIGN_OR_RETURN(bool listEnded, atEndOfFile(report.files, kListFile));
  if (listEnded) return true;
  ASSIGN_OR_RETURN(Text path, readLine(report.files, kListFile));
  platform::reportLogListed();
  ++report.logsListed;
  FileError opened = openForInput(report.files, kLogFile, path.view());
  if (opened == FileError::kFileNotFound) {
    platform::reportLogMissing(path.view().data, path.length());
  } else if (opened != FileError::kNone) {
    tellLogNotOpened(path.view(), opened);
  }
  RETURN_IF_FAILED(opened);
  Result<Real> size = sizeOf(report.files, kLogFile);
  if (!size.ok()) tellNoVerdict(NoVerdictReason::kLogNotSized, path.view(), size.error);
  RETURN_IF_FAILED(size.error);
  // Whatever a log holds, a byte in it is a message.
  if (size.value > 0) {
    ++report.logCount;
    ASSIGN_OR_RETURN(uint16_t handle, hostHandleOf(report.files, kLogFile));
    platform::reportLogWithMessage(path.view().data, path.length(),
                                   static_cast<uint32_t>(wholeInRange(size.value)), handle);
  }
  RETURN_IF_FAILED(closeFile(report.files, kLogFile));
  return false;
}

// A list of no log checked nothing: the box says all are empty, as it always has, but
// what is passed on beyond the screen is no verdict.
FileError writeTheVerdict(BackupReport& report) {
  RETURN_IF_FAILED(writeVerdict(report.console, report.logCount, report.logPattern.view()));
  if (report.logsListed == 0) {
    tellNoVerdict(NoVerdictReason::kNoLogListed);
  } else {
    platform::reportVerdictReached();
  }
  return FileError::kNone;
}

// Why the report ends before its verdict, where the step under way told no reason of its
// own: the host keeps the first reason it is told.
void tellEndOfStep(ReportStep step, FileError code) {
  switch (step) {
    case ReportStep::kElapsedTime:
      tellNoVerdict(NoVerdictReason::kStampNotRead, TextView(), code);
      return;
    case ReportStep::kReportBox:
    case ReportStep::kVerdict:
      tellNoVerdict(NoVerdictReason::kScreenNotWritten, TextView(), code);
      return;
    case ReportStep::kBatchName:
    case ReportStep::kNextLog:
      tellNoVerdict(NoVerdictReason::kListNotRead, TextView(), code);
      return;
    case ReportStep::kEnd:
      return;
  }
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
    tellEndOfStep(report.step, code);
    writeFatalMessage(report.console, code, static_cast<uint16_t>(report.step));
    return ReportStep::kEnd;
  }
  if (code != FileError::kFileNotFound) {
    tellEndOfStep(report.step, code);
    return ReportStep::kEnd;
  }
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
  report.stamp = WorkFileStanding{};
  report.elapsed = ElapsedTime{};
  report.logCount = 0;
  report.logsListed = 0;
  platform::reportBegins();
  report.console = takeOverConsole(ProgramEnd{endOnBreak, &report});
  tellRunningBatchName();
  while (report.step != ReportStep::kEnd) report.step = perform(report);
  endReport(report);
}

}  // namespace kestrel
