/*
 * Walks the error-log list and turns it into the verdict on the screen. The first line of the list
 * names the batch file, and the lines behind it are log paths, taken one per call. The list stays
 * open between calls and so keeps the reading position, while the report state carries the count
 * and the name pattern. The batch name must be read first, which also zeroes the count, and the
 * verdict belongs after the last log.
 */
#include "bkreport/error_log_summary.h"

#include "bkreport/report_screen.h"
#include "common/field_template.h"
#include "common/platform.h"
#include "common/real.h"
#include "common/work_files.h"

namespace kestrel {

FileError readBatchName(ReportState& report) {
  // Set before the open, so that a missing list can be told from a missing log; it moves on only
  // once every step here has succeeded.
  report.openContext = OpenContext::kErrorList;
  RETURN_IF_FAILED(openForInput(report.files, kListFile, kErrorListName));
  ASSIGN_OR_RETURN(report.batchName, readLine(report.files, kListFile));
  upperCase(report.batchName);
  platform::reportBatchName(report.batchName.view().data, report.batchName.length());
  // Positions count from 1: in "NIGHTLY.BAT" the dot is at 8, so the stem has 7 characters and the
  // pattern becomes "NIGHTLY.?LG".
  ASSIGN_OR_RETURN(int16_t dot, findText(1, report.batchName.view(), "."));
  ASSIGN_OR_RETURN(TextView stem, leftPart(report.batchName.view(), static_cast<int16_t>(dot - 1)));
  ASSIGN_OR_RETURN(report.logPattern, Text::copyOf(stem));
  RETURN_IF_FAILED(report.logPattern.append(".?LG"));
  upperCase(report.logPattern);
  RETURN_IF_FAILED(showBatchName(report.console, report.batchName.view()));
  report.logCount = 0;
  report.openContext = OpenContext::kErrorLogs;
  return FileError::kNone;
}

FileError checkNextLog(ReportState& report, bool& listEnded) {
  ASSIGN_OR_RETURN(listEnded, atEndOfFile(report.files, kListFile));
  if (listEnded) return FileError::kNone;
  // The entry is consumed before its log is opened, so after a failed open another call goes on to
  // the following entry.
  ASSIGN_OR_RETURN(Text path, readLine(report.files, kListFile));
  platform::reportLogListed();
  RETURN_IF_FAILED(openForInput(report.files, kLogFile, path.view()));
  ASSIGN_OR_RETURN(Real size, sizeOf(report.files, kLogFile));
  // Whatever a log holds, a byte in it is a message.
  if (size > 0) {
    ++report.logCount;
    platform::reportLogWithMessage(path.view().data, path.length(),
                                   static_cast<uint32_t>(wholeInRange(size)));
  }
  return closeFile(report.files, kLogFile);
}

namespace {

void writeAllEmpty(Console& console) {
  writeText(console, "All error log files are empty.");
  endLine(console);
  endLine(console);
}

FileError writeWarning(ReportState& report) {
  Console& console = report.console;
  TextView phrase =
      report.logCount == 1 ? TextView("file contains a message.") : TextView("files contain messages.");
  RETURN_IF_FAILED(beep(console));
  // The template keeps its place between the two calls: the count takes the ## field, then the
  // phrase takes the next.
  FieldTemplate warning = makeFieldTemplate(" *WARNING* ## error log \\                      \\");
  ASSIGN_OR_RETURN(Text count, applyTemplate(warning, Real(report.logCount)));
  writeText(console, count.view());
  ASSIGN_OR_RETURN(Text verdict, applyTemplate(warning, phrase));
  writeText(console, verdict.view());
  endLine(console);
  RETURN_IF_FAILED(moveTo(console, 22, 6));
  FieldTemplate form = makeFieldTemplate("Error files are of the form: & where ? is the drive letter.");
  ASSIGN_OR_RETURN(Text pattern, applyTemplate(form, report.logPattern.view()));
  writeText(console, pattern.view());
  endLine(console);
  return FileError::kNone;
}

}  // namespace

FileError writeVerdict(ReportState& report) {
  Console& console = report.console;
  RETURN_IF_FAILED(moveTo(console, 21, 5));
  RETURN_IF_FAILED(setColors(console, kBrightWhite, kRed));
  if (report.logCount == 0) {
    writeAllEmpty(console);
  } else {
    RETURN_IF_FAILED(writeWarning(report));
  }
  RETURN_IF_FAILED(setColors(console, kBrightWhite, kBlack));
  platform::reportVerdictReached();
  return FileError::kNone;
}

}  // namespace kestrel
