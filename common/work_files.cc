#include "common/work_files.h"

#include "common/platform.h"

namespace kestrel {
namespace {

bool isSpace(int16_t byte) { return byte == kSpace; }

bool isBlankAfterQuote(int16_t byte) { return byte == kSpace || byte == kTab || byte == kLineFeed; }

FileError discardByte(FileService& files, int16_t number) { return takeByte(files, number).error; }

FileError skipBytes(FileService& files, int16_t number, bool (*skipped)(int16_t)) {
  for (;;) {
    ASSIGN_OR_RETURN(int16_t byte, peekByte(files, number));
    if (byte == kNoDataLeft || !skipped(byte)) return FileError::kNone;
    RETURN_IF_FAILED(discardByte(files, number));
  }
}

// Everything up to the closing quote, which is consumed, or up to the end of the data.
Result<Text> readQuoted(FileService& files, int16_t number) {
  Text item;
  for (;;) {
    ASSIGN_OR_RETURN(int16_t byte, takeByte(files, number));
    if (byte == kNoDataLeft || byte == kQuote) return item;
    RETURN_IF_FAILED(item.append(static_cast<uint8_t>(byte)));
  }
}

// Everything up to a comma, a CR or the end of the data, which all stay unread; line
// feeds and tabs on the way are dropped.
Result<Text> readUnquoted(FileService& files, int16_t number) {
  Text item;
  for (;;) {
    ASSIGN_OR_RETURN(int16_t byte, peekByte(files, number));
    if (byte == kNoDataLeft || byte == kComma || byte == kCarriageReturn || byte == kEndOfData) {
      return item;
    }
    RETURN_IF_FAILED(discardByte(files, number));
    if (byte != kLineFeed && byte != kTab) {
      RETURN_IF_FAILED(item.append(static_cast<uint8_t>(byte)));
    }
  }
}

// A comma, or a CR with the one LF behind it; anything else is left for the next read.
FileError consumeSeparator(FileService& files, int16_t number) {
  ASSIGN_OR_RETURN(int16_t byte, peekByte(files, number));
  if (byte == kComma) return discardByte(files, number);
  if (byte != kCarriageReturn) return FileError::kNone;
  RETURN_IF_FAILED(discardByte(files, number));
  ASSIGN_OR_RETURN(int16_t next, peekByte(files, number));
  if (next == kLineFeed) return discardByte(files, number);
  return FileError::kNone;
}

bool isDirectorySeparator(uint8_t byte) { return byte == '/' || byte == '\\'; }

Result<bool> sameIgnoringCase(TextView a, TextView b) {
  ASSIGN_OR_RETURN(Text upperA, Text::copyOf(a));
  ASSIGN_OR_RETURN(Text upperB, Text::copyOf(b));
  upperCase(upperA);
  upperCase(upperB);
  return upperA.view().equals(upperB.view());
}

}  // namespace

Result<Text> listedNameOf(TextView path) {
  uint16_t start = path.length;
  while (start > 0 && !isDirectorySeparator(path.at(static_cast<uint16_t>(start - 1)))) --start;
  TextView file(path.data + start, static_cast<uint16_t>(path.length - start));
  ASSIGN_OR_RETURN(Text name, Text::copyOf(file));
  // A "." as the first byte starts a name, not an extension.
  ASSIGN_OR_RETURN(int16_t dot, findText(2, file, "."));
  if (dot == 0) RETURN_IF_FAILED(name.append(".BAT"));
  return name;
}

Result<Text> runningBatchName() {
  char running[kLongestBatchFileName];
  const uint16_t length = platform::runningBatchFileName(running, kLongestBatchFileName);
  if (length == 0) return Text();
  ASSIGN_OR_RETURN(Text name, listedNameOf(TextView(running, length)));
  upperCase(name);
  return name;
}

Result<bool> namesRunningBatchFile(TextView listedName) {
  ASSIGN_OR_RETURN(Text running, runningBatchName());
  if (running.length() == 0) return true;
  return sameIgnoringCase(running.view(), listedName);
}

Result<LogPathMatch> findLogPath(TextView line) {
  ASSIGN_OR_RETURN(int16_t option, findText(1, line, "/b="));
  if (option == 0) return LogPathMatch{false, TextView()};
  // The byte behind "/b=" is taken to be the opening quote and is skipped unseen.
  const int16_t start = static_cast<int16_t>(option + 4);
  ASSIGN_OR_RETURN(int16_t quote, findText(start, line, "\""));
  // Without its closing quote the path runs to the line's end: ending the list here
  // would leave every later log unchecked.
  // Cut here rather than by tailFrom and slice: their checks of what is known here cost
  // each .COM program a few hundred bytes.
  const uint16_t end = quote == 0 ? line.length : static_cast<uint16_t>(quote - 1);
  const uint16_t from =
      static_cast<uint16_t>(start - 1) < end ? static_cast<uint16_t>(start - 1) : end;
  return LogPathMatch{true, TextView(line.data + from, static_cast<uint16_t>(end - from))};
}

Result<bool> nextLogPath(FileService& files, int16_t number, Text& path) {
  for (;;) {
    ASSIGN_OR_RETURN(bool ended, atEndOfFile(files, number));
    if (ended) return false;
    // A batch file written with LF line ends is still one command a line.
    ASSIGN_OR_RETURN(Text line, readLine(files, number, LineEnds::kCarriageReturnOrLineFeed));
    ASSIGN_OR_RETURN(LogPathMatch match, findLogPath(line.view()));
    if (!match.found) continue;
    ASSIGN_OR_RETURN(path, Text::copyOf(match.path));
    return true;
  }
}

Result<bool> listsTheLogsOf(FileService& files, int16_t list, int16_t batch) {
  for (;;) {
    Text named;
    ASSIGN_OR_RETURN(bool more, nextLogPath(files, batch, named));
    ASSIGN_OR_RETURN(bool listEnded, atEndOfFile(files, list));
    if (!more || listEnded) return !more && listEnded;
    ASSIGN_OR_RETURN(Text listed, readLine(files, list));
    if (!listed.view().equals(named.view())) return false;
  }
}

FileError openThisRunsWorkFile(FileService& files, int16_t number, TextView name,
                               WorkFileStanding& standing) {
  standing = WorkFileStanding{};
  RETURN_IF_FAILED(openForInput(files, number, name));
  // A device of the service's own is no file the host could doubt.
  ASSIGN_OR_RETURN(bool disk, isDiskFile(files, number));
  if (!disk) return FileError::kNone;
  ASSIGN_OR_RETURN(uint16_t handle, hostHandleOf(files, number));
  standing.origin = platform::workFileOrigin(handle);
  if (standing.origin != platform::WorkFileOrigin::kBelievable) {
    (void)closeFile(files, number);
    return FileError::kFileNotFound;
  }
  standing.writtenKnown = platform::lastWrittenTime(handle, &standing.written);
  return FileError::kNone;
}

bool writtenSinceStamp(const WorkFileStanding& list, const WorkFileStanding& stamp) {
  return !list.writtenKnown || !stamp.writtenKnown || list.written >= stamp.written;
}

Result<Text> readItem(FileService& files, int16_t number) {
  RETURN_IF_FAILED(skipBytes(files, number, isSpace));
  ASSIGN_OR_RETURN(int16_t first, peekByte(files, number));
  if (first == kNoDataLeft || first == kEndOfData) return FileError::kInputPastEnd;

  Text item;
  if (first == kQuote) {
    RETURN_IF_FAILED(discardByte(files, number));
    ASSIGN_OR_RETURN(item, readQuoted(files, number));
    RETURN_IF_FAILED(skipBytes(files, number, isBlankAfterQuote));
  } else {
    ASSIGN_OR_RETURN(item, readUnquoted(files, number));
  }
  RETURN_IF_FAILED(consumeSeparator(files, number));
  return item;
}

}  // namespace kestrel
