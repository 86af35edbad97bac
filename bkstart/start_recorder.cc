#include "bkstart/start_recorder.h"

#include "common/clock.h"
#include "common/console.h"
#include "common/platform.h"
#include "common/work_files.h"

namespace kestrel {
namespace {

constexpr int16_t kLastPromptColumn = 78;  // the shell's last two columns never count

// A disk file: a device (a FIFO, a terminal, the shell's own input) is never read as
// the batch file, for what it gives is not the batch file's lines and may never end.
FileError openBatchFile(FileService& files, TextView name) {
  RETURN_IF_FAILED(openForInput(files, kBatchFile, name));
  Result<bool> disk = isDiskFile(files, kBatchFile);
  if (disk.ok() && disk.value) return FileError::kNone;
  (void)closeFile(files, kBatchFile);
  return disk.ok() ? FileError::kFileNotFound : disk.error;
}

// The batch file its shell reads, as the host opened it.
FileError openHostsBatchFile(FileService& files) {
  uint16_t handle = 0;
  RETURN_IF_FAILED(fileErrorFor(platform::openRunningBatchFile(&handle)));
  return openHandleForInput(files, kBatchFile, handle);
}

// The batch name the list starts with, as the report's box will show it, for a host that
// files the run's start under the same batch file as the report.
void tellListedBatchName(TextView name) {
  Result<Text> shown = Text::copyOf(name);
  if (!shown.ok()) return;
  upperCase(shown.value);
  platform::startBatchName(shown.value.view().data, shown.value.length());
}

}  // namespace

FileError recordStartStamp(FileService& files, HeldFailure& held, StartProgress& progress) {
  int32_t stamp = roundToInteger(secondsSinceMidnight(), held);
  RETURN_IF_FAILED(openForOutput(files, kStampFile, kStartStampName));
  progress.unfinishedFile = kStartStampName;
  RETURN_IF_FAILED(writeNumber(files, kStampFile, stamp));
  RETURN_IF_FAILED(closeAll(files));
  progress.unfinishedFile = TextView();
  return FileError::kNone;
}

Result<Text> findBatchFileName(const TextScreen& screen) {
  int16_t row = cursorRow(screen);
  char cells[kLastPromptColumn];
  for (int16_t column = 1; column <= kLastPromptColumn; ++column) {
    ASSIGN_OR_RETURN(int16_t code, charAt(screen, static_cast<int16_t>(row - 1), column));
    cells[column - 1] = static_cast<char>(code);
  }
  TextView promptLine = trimTrailingSpaces(TextView(cells, kLastPromptColumn));
  ASSIGN_OR_RETURN(int16_t promptEnd, findText(1, promptLine, ">"));
  ASSIGN_OR_RETURN(TextView typed, tailFrom(promptLine, static_cast<int16_t>(promptEnd + 1)));
  ASSIGN_OR_RETURN(Text name, Text::copyOf(typed));
  RETURN_IF_FAILED(name.append(".BAT"));
  return name;
}

Result<Text> openRunningBatchFile(FileService& files, const TextScreen& screen) {
  Result<Text> shown = findBatchFileName(screen);
  FileError failure = shown.error;
  if (shown.ok()) {
    // The screen may still show a name typed before this run: it is taken only when it
    // names the batch file this run's shells read, else the one the host knows is used.
    ASSIGN_OR_RETURN(bool running, namesRunningBatchFile(shown.value.view()));
    failure = running ? openBatchFile(files, shown.value.view()) : FileError::kFileNotFound;
    if (failure == FileError::kNone) return shown;
  }
  char known[kLongestBatchFileName];
  uint16_t length = platform::runningBatchFileName(0, known, kLongestBatchFileName);
  if (length > 0 && openHostsBatchFile(files) == FileError::kNone) {
    return listedNameOf(TextView(known, length));
  }
  return failure;
}

Result<LogPathMatch> findLogPath(TextView line) {
  ASSIGN_OR_RETURN(int16_t option, findText(1, line, "/b="));
  if (option == 0) return LogPathMatch{false, TextView()};
  // The byte behind "/b=" is taken to be the opening quote and is skipped unseen.
  int16_t start = static_cast<int16_t>(option + 4);
  ASSIGN_OR_RETURN(int16_t quote, findText(start, line, "\""));
  // Without its closing quote the path runs to the line's end: ending the list here
  // would leave every later log unchecked.
  if (quote == 0) {
    ASSIGN_OR_RETURN(TextView rest, tailFrom(line, start));
    return LogPathMatch{true, rest};
  }
  ASSIGN_OR_RETURN(TextView path, slice(line, start, static_cast<int16_t>(quote - start)));
  return LogPathMatch{true, path};
}

FileError writeErrorList(FileService& files, TextView batchFileName, StartProgress& progress) {
  RETURN_IF_FAILED(openForOutput(files, kErrorListFile, kErrorListName));
  progress.unfinishedFile = kErrorListName;
  RETURN_IF_FAILED(writeLine(files, kErrorListFile, batchFileName));
  for (;;) {
    ASSIGN_OR_RETURN(bool ended, atEndOfFile(files, kBatchFile));
    if (ended) break;
    // A batch file written with LF line ends is still one command a line.
    ASSIGN_OR_RETURN(Text line, readLine(files, kBatchFile, LineEnds::kCarriageReturnOrLineFeed));
    ASSIGN_OR_RETURN(LogPathMatch match, findLogPath(line.view()));
    if (match.found) RETURN_IF_FAILED(writeLine(files, kErrorListFile, match.path));
  }
  RETURN_IF_FAILED(closeAll(files));
  progress.unfinishedFile = TextView();
  return FileError::kNone;
}

FileError recordStart(FileService& files, HeldFailure& held, StartProgress& progress) {
  progress.step = StartStep::kStartStamp;
  RETURN_IF_FAILED(recordStartStamp(files, held, progress));
  progress.step = StartStep::kBatchFileName;
  // The stamp is on disk before the screen is looked at, so that a run whose screen
  // names no batch file still leaves its start time for the report.
  TextScreen screen = takeOverScreen(platform::ScreenUse::kReadOnly);
  ASSIGN_OR_RETURN(Text batchFileName, openRunningBatchFile(files, screen));
  tellListedBatchName(batchFileName.view());
  progress.step = StartStep::kErrorList;
  return writeErrorList(files, batchFileName.view(), progress);
}

namespace {

struct StartRecorder {
  FileService files;
  StartProgress progress;
};

[[noreturn]] void endRecorder(void* recorder) {
  StartRecorder& run = *static_cast<StartRecorder*>(recorder);
  (void)closeAll(run.files);
  if (run.progress.unfinishedFile.length > 0) (void)removeFile(run.progress.unfinishedFile);
  platform::endProgram();
}

}  // namespace

void runStartRecorder() {
  platform::startBegins();
  StartRecorder run;
  run.progress = StartProgress{StartStep::kStartStamp, TextView()};
  HeldFailure held{FileError::kNone};
  FileError failure = held.report(recordStart(run.files, held, run.progress));
  // bkstart's handler ends the program without a word whatever code it is given; only a
  // fatal code, which never reaches a handler, is written on the screen.
  if (isFatal(failure)) {
    Console console = takeOverConsole(ProgramEnd{endRecorder, &run});
    writeFatalMessage(console, failure, static_cast<uint16_t>(run.progress.step));
  }
  endRecorder(&run);
}

}  // namespace kestrel
