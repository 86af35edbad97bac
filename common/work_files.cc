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
  ASSIGN_OR_RETURN(int16_t dot, findText(1, file, "."));
  if (dot == 0) RETURN_IF_FAILED(name.append(".BAT"));
  return name;
}

Result<Text> runningBatchName() {
  char running[kLongestBatchFileName];
  const uint16_t length = platform::runningBatchFileName(0, running, kLongestBatchFileName);
  if (length == 0) return Text();
  ASSIGN_OR_RETURN(Text name, listedNameOf(TextView(running, length)));
  upperCase(name);
  return name;
}

Result<bool> namesRunningBatchFile(TextView listedName) {
  char running[kLongestBatchFileName];
  uint8_t index = 0;
  for (; index < 255; ++index) {
    uint16_t length = platform::runningBatchFileName(index, running, kLongestBatchFileName);
    if (length == 0) break;
    ASSIGN_OR_RETURN(Text listed, listedNameOf(TextView(running, length)));
    ASSIGN_OR_RETURN(bool same, sameIgnoringCase(listed.view(), listedName));
    if (same) return true;
  }
  return index == 0;
}

FileError openThisRunsWorkFile(FileService& files, int16_t number, TextView name, bool& refused) {
  refused = false;
  RETURN_IF_FAILED(openForInput(files, number, name));
  Result<bool> ours = writtenDuringRun(files, number);
  if (ours.ok() && ours.value) return FileError::kNone;
  (void)closeFile(files, number);
  if (!ours.ok()) return ours.error;
  refused = true;
  return FileError::kFileNotFound;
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
