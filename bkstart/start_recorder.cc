#include "bkstart/start_recorder.h"

#include "common/console.h"
#include "common/platform.h"
#include "common/text_file.h"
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
  char known[kLongestBatchFileName];
  const uint16_t length = platform::runningBatchFileName(known, kLongestBatchFileName);
  Result<Text> shown = findBatchFileName(screen);
  FileError failure = shown.error;
  if (shown.ok()) failure = openBatchFile(files, shown.value.view());
  if (failure == FileError::kNone) {
    // The screen may still show a name typed before this run, or one that leads to
    // another file of that name: it is taken only for the very file the run's shell reads.
    ASSIGN_OR_RETURN(uint16_t handle, hostHandleOf(files, kBatchFile));
    if (length == 0 || platform::isRunningBatchFile(handle)) return shown;
    (void)closeFile(files, kBatchFile);
    failure = FileError::kFileNotFound;
  }
  if (length > 0 && openHostsBatchFile(files) == FileError::kNone) {
    return listedNameOf(TextView(known, length));
  }
  return failure;
}

FileError writeErrorList(FileService& files, TextView batchFileName, StartProgress& progress) {
  RETURN_IF_FAILED(openForOutput(files, kErrorListFile, kErrorListName));
  progress.unfinishedFile = kErrorListName;
  RETURN_IF_FAILED(writeLine(files, kErrorListFile, batchFileName));
  for (;;) {
    Text path;
    ASSIGN_OR_RETURN(bool found, nextLogPath(files, kBatchFile, path));
    if (!found) break;
    RETURN_IF_FAILED(writeLine(files, kErrorListFile, path.view()));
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
