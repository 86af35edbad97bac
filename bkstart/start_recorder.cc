#include "bkstart/start_recorder.h"

#include "common/clock.h"
#include "common/console.h"
#include "common/fatal_message.h"
#include "common/platform.h"

namespace kestrel {
namespace {

constexpr int16_t kLastPromptColumn = 78;  // the shell's last two columns never count

}  // namespace

FileError recordStartStamp(FileService& files, HeldFailure& held) {
  int32_t stamp = roundToInteger(secondsSinceMidnight(), held);
  RETURN_IF_FAILED(openForOutput(files, kStampFile, "batstart"));
  RETURN_IF_FAILED(writeNumber(files, kStampFile, stamp));
  return closeAll(files);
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

Result<LogPathMatch> findLogPath(TextView line) {
  ASSIGN_OR_RETURN(int16_t option, findText(1, line, "/b="));
  if (option == 0) return LogPathMatch{false, TextView()};
  // The byte behind "/b=" is taken to be the opening quote and is skipped unseen.
  int16_t start = static_cast<int16_t>(option + 4);
  ASSIGN_OR_RETURN(int16_t quote, findText(start, line, "\""));
  ASSIGN_OR_RETURN(TextView path, slice(line, start, static_cast<int16_t>(quote - start)));
  return LogPathMatch{true, path};
}

FileError writeErrorList(FileService& files, TextView batchFileName) {
  RETURN_IF_FAILED(openForInput(files, kBatchFile, batchFileName));
  return writeErrorListOfOpenBatchFile(files, batchFileName);
}

FileError writeErrorListOfOpenBatchFile(FileService& files, TextView batchFileName) {
  RETURN_IF_FAILED(openForOutput(files, kErrorListFile, "ErrList.tmp"));
  RETURN_IF_FAILED(writeLine(files, kErrorListFile, batchFileName));
  for (;;) {
    ASSIGN_OR_RETURN(bool ended, atEndOfFile(files, kBatchFile));
    if (ended) break;
    // A batch file written with LF line ends is still one command a line.
    ASSIGN_OR_RETURN(Text line, readLine(files, kBatchFile, LineEnds::kCarriageReturnOrLineFeed));
    ASSIGN_OR_RETURN(LogPathMatch match, findLogPath(line.view()));
    if (match.found) RETURN_IF_FAILED(writeLine(files, kErrorListFile, match.path));
  }
  return closeAll(files);
}

FileError recordStart(FileService& files, HeldFailure& held, StartStep& step) {
  step = StartStep::kStartStamp;
  RETURN_IF_FAILED(recordStartStamp(files, held));
  step = StartStep::kBatchFileName;
  // The screen is looked at only once the stamp is on disk.
  TextScreen screen = takeOverScreen(platform::ScreenUse::kReadOnly);
  ASSIGN_OR_RETURN(Text batchFileName, findBatchFileName(screen));
  step = StartStep::kErrorList;
  // With no screen to read back, the host may still know the batch file; a name of its
  // that does not open leaves the run as the blank prompt row makes it.
  char known[kMaxNameLength];
  TextView knownName(known, platform::runningBatchFileName(known, kMaxNameLength));
  if (knownName.length > 0 &&
      openForInput(files, kBatchFile, knownName) == FileError::kNone) {
    return writeErrorListOfOpenBatchFile(files, knownName);
  }
  return writeErrorList(files, batchFileName.view());
}

namespace {

[[noreturn]] void endRecorder(void* files) {
  (void)closeAll(*static_cast<FileService*>(files));
  platform::endProgram();
}

}  // namespace

void runStartRecorder() {
  FileService files;
  HeldFailure held{FileError::kNone};
  StartStep step = StartStep::kStartStamp;
  FileError failure = held.report(recordStart(files, held, step));
  // The handler ends the program quietly on every code it is given; the codes that
  // never reach it are shown.
  if (isFatal(failure)) {
    Console console = takeOverConsole(ProgramEnd{endRecorder, &files});
    writeFatalMessage(console, failure, static_cast<uint16_t>(step));
  }
  endRecorder(&files);
}

}  // namespace kestrel
