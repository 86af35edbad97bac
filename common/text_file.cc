#include "common/text_file.h"

#include "common/number_text.h"
#include "common/platform.h"

// In this file:
//   DOS failures as codes: the code a program's handler is given for each DOS error.
//   Open files: the record of each, and the reads, opens and writes beneath them.
//   The file service: opening, reading, writing and closing by file number.
//   The clock: the timer's ticks as seconds since midnight.

namespace kestrel {

// ---- DOS failures as codes ------------------------------------------------------

namespace {

// Indexed by DOS error number 0 to 31.
constexpr FileError kCodeForDosError[32] = {
    FileError::kInternalError,        //  0 no error
    FileError::kPathFileAccessError,  //  1 invalid function
    FileError::kFileNotFound,         //  2 file not found
    FileError::kPathNotFound,         //  3 path not found
    FileError::kTooManyFiles,         //  4 too many open files
    FileError::kPathFileAccessError,  //  5 access denied
    FileError::kInternalError,        //  6 invalid handle
    FileError::kMemoryChainFailure,   //  7 memory control blocks destroyed
    FileError::kOutOfMemory,          //  8 insufficient memory
    FileError::kMemoryChainFailure,   //  9 invalid memory block address
    FileError::kMemoryChainFailure,   // 10 invalid environment
    FileError::kInternalError,        // 11 invalid format
    FileError::kInternalError,        // 12 invalid access code
    FileError::kInternalError,        // 13 invalid data
    FileError::kDeviceUnavailable,    // 14 reserved
    FileError::kDeviceUnavailable,    // 15 invalid drive
    FileError::kPathFileAccessError,  // 16 removing the current directory
    FileError::kRenameAcrossDisks,    // 17 not the same device
    FileError::kFileNotFound,         // 18 no more files
    FileError::kPermissionDenied,     // 19 disk write-protected
    FileError::kDeviceUnavailable,    // 20 unknown unit
    FileError::kDiskNotReady,         // 21 drive not ready
    FileError::kInternalError,        // 22 unknown command
    FileError::kDiskMediaError,       // 23 data error (CRC)
    FileError::kInternalError,        // 24 bad request structure length
    FileError::kDiskMediaError,       // 25 seek error
    FileError::kDiskMediaError,       // 26 unknown media type
    FileError::kDiskMediaError,       // 27 sector not found
    FileError::kOutOfPaper,           // 28 printer out of paper
    FileError::kDiskMediaError,       // 29 write fault
    FileError::kDiskMediaError,       // 30 read fault
    FileError::kDeviceIoError,        // 31 general failure
};

// A critical error is DOS error 19 + its code, the way DOS 3 reports one; codes 13 to 15
// name nothing.
constexpr uint16_t kFirstCriticalDosError = 19;
// 19 + 12 = 31 is the last index of the table; a greater code would read past its end.
constexpr uint16_t kLastCriticalCode = 12;

}  // namespace

// Critical errors and plain DOS errors share one table. Critical code 2 becomes index 19 + 2 = 21,
// kDiskNotReady, the same result as DOS error 21.
FileError fileErrorFor(platform::DosStatus status) {
  switch (status.kind) {
    case platform::DosStatus::kOk:
      return FileError::kNone;
    case platform::DosStatus::kCriticalError: {
      const uint16_t code = status.number & 0x0F;
      if (code > kLastCriticalCode) return FileError::kInternalError;
      return kCodeForDosError[kFirstCriticalDosError + code];
    }
    case platform::DosStatus::kDosError:
      break;
  }
  if (status.number > 33) return FileError::kPathFileAccessError;
  if (status.number >= 32) return FileError::kPermissionDenied;  // sharing, lock violation
  return kCodeForDosError[status.number];
}

// ---- Open files -----------------------------------------------------------------

enum class FileKind : uint8_t { kDisk, kDevice, kNullDevice };

// One open file, allocated by open and freed by closeFile. For input, block holds blockLength
// valid bytes read from offset blockPosition, and nextIndex is the next one to hand out, so the
// reading stands at blockPosition + nextIndex. An output file uses block only to assemble a line.
struct TextFile {
  TextFile* older;
  int16_t number;
  uint16_t handle;
  bool forInput;
  FileKind kind;
  uint16_t blockLength;
  uint16_t nextIndex;
  uint32_t blockPosition;
  uint8_t block[kBlockSize];
};

namespace {

// Names that stand for devices of the service itself: no disk file is ever involved.
constexpr const char* kDevicePrefixes[] = {
    "NULL:", "KYBD:", "SCRN:", "CONS:", "LPT1:", "LPT2:",
    "LPT3:", "COM1:", "COM2:", "COM3:", "COM4:",
};

FileError dosCall(platform::DosStatus status) { return fileErrorFor(status); }

bool namesServiceDevice(const DosName& name) {
  for (const char* prefix : kDevicePrefixes) {
    int i = 0;
    while (prefix[i] != '\0' && prefix[i] == name.zeroEnded()[i]) ++i;
    if (prefix[i] == '\0') return true;
  }
  return false;
}

TextFile* findOpen(const FileService& files, int16_t number) {
  for (TextFile* file = files.newest; file != nullptr; file = file->older) {
    if (file->number == number) return file;
  }
  return nullptr;
}

Result<TextFile*> findInput(const FileService& files, int16_t number) {
  TextFile* file = findOpen(files, number);
  if (file == nullptr) return FileError::kBadFileNumber;
  if (!file->forInput) return FileError::kBadFileMode;
  return file;
}

Result<TextFile*> findOutput(const FileService& files, int16_t number) {
  TextFile* file = findOpen(files, number);
  if (file == nullptr) return FileError::kBadFileNumber;
  if (file->forInput) return FileError::kBadFileMode;
  return file;
}

FileError learnKind(TextFile& file) {
  uint16_t information = 0;
  RETURN_IF_FAILED(dosCall(platform::deviceInformation(file.handle, &information)));
  file.kind = (information & platform::kIsDevice) != 0 ? FileKind::kDevice : FileKind::kDisk;
  return FileError::kNone;
}

// Reads the block that starts where the last one was left; every block is positioned
// explicitly, so a size query between reads cannot disturb the reading.
FileError readNextBlock(TextFile& file) {
  // The bytes handed out move the start: after a first full block, 0 + 128 gives 128. Index and
  // length are cleared before the DOS calls, so a failure leaves an empty block, and a retry adds
  // 0 and reads from the same offset.
  file.blockPosition += file.nextIndex;
  file.nextIndex = 0;
  file.blockLength = 0;
  uint32_t position = 0;
  RETURN_IF_FAILED(
      dosCall(platform::seekHandle(file.handle, static_cast<int32_t>(file.blockPosition),
                                   platform::SeekFrom::kStart, &position)));
  uint16_t bytesRead = 0;
  RETURN_IF_FAILED(dosCall(platform::readHandle(file.handle, file.block, kBlockSize, &bytesRead)));
  file.blockLength = bytesRead;
  return FileError::kNone;
}

// Returns the next byte without consuming it, as 0 to 255, which keeps it distinct from
// kNoDataLeft at -1.
Result<int16_t> peek(TextFile& file) {
  if (file.kind == FileKind::kNullDevice) return kNoDataLeft;
  if (file.nextIndex >= file.blockLength) {
    RETURN_IF_FAILED(readNextBlock(file));
    // An empty read is not remembered: the next call asks DOS again at the same offset, so bytes
    // appended to the file meanwhile are still found.
    if (file.blockLength == 0) return kNoDataLeft;
  }
  return static_cast<int16_t>(file.block[file.nextIndex]);
}

Result<int16_t> take(TextFile& file) {
  ASSIGN_OR_RETURN(int16_t byte, peek(file));
  if (byte != kNoDataLeft) ++file.nextIndex;
  return byte;
}

// The first block of a disk file is read at once, as the open's last step.
FileError startReading(TextFile& file) {
  FileError failure = learnKind(file);
  if (failure == FileError::kNone && file.kind == FileKind::kDisk) failure = readNextBlock(file);
  if (failure != FileError::kNone) (void)platform::closeHandle(file.handle);
  return failure;
}

FileError openDiskInput(TextFile& file, const DosName& name) {
  RETURN_IF_FAILED(
      dosCall(platform::openFile(name.zeroEnded(), platform::Access::kReadOnly, &file.handle)));
  return startReading(file);
}

FileError openDiskOutput(TextFile& file, const DosName& name) {
  FileError failure =
      dosCall(platform::openFile(name.zeroEnded(), platform::Access::kWriteOnly, &file.handle));
  const bool created = failure == FileError::kFileNotFound;
  if (created) failure = dosCall(platform::createFile(name.zeroEnded(), &file.handle));
  RETURN_IF_FAILED(failure);
  failure = learnKind(file);
  uint32_t position = 0;
  if (failure == FileError::kNone) {
    failure = dosCall(platform::seekHandle(file.handle, 0, platform::SeekFrom::kStart, &position));
  }
  uint16_t written = 0;
  bool emptied = false;  // perhaps: DOS 2 can only ignore a critical error, and goes on
  if (failure == FileError::kNone) {
    emptied = true;
    failure = dosCall(platform::writeHandle(file.handle, file.block, 0, &written));
  }
  if (failure != FileError::kNone) {
    (void)platform::closeHandle(file.handle);
    // A failed open leaves behind no file that it made, nor one it may have emptied.
    if (created || emptied) (void)platform::deleteFile(name.zeroEnded());
  }
  return failure;
}

Result<TextFile*> newFile(FileService& files, int16_t number, bool forInput) {
  if (findOpen(files, number) != nullptr) return FileError::kFileAlreadyOpen;
  TextFile* file = static_cast<TextFile*>(platform::allocateMemory(sizeof(TextFile)));
  if (file == nullptr) return FileError::kOutOfMemory;
  *file = TextFile{};
  file->number = number;
  file->forInput = forInput;
  return file;
}

// Open files are known by their number from the moment the open succeeded.
FileError enterOpened(FileService& files, TextFile* file, FileError failure) {
  if (failure != FileError::kNone) {
    platform::releaseMemory(file);
    return failure;
  }
  file->older = files.newest;
  files.newest = file;
  return FileError::kNone;
}

FileError open(FileService& files, int16_t number, TextView name, bool forInput) {
  DosName dosName;
  RETURN_IF_FAILED(makeDosName(name, dosName));
  ASSIGN_OR_RETURN(TextFile * file, newFile(files, number, forInput));
  FileError failure = FileError::kNone;
  if (namesServiceDevice(dosName)) {
    file->kind = FileKind::kNullDevice;
  } else if (forInput) {
    failure = openDiskInput(*file, dosName);
  } else {
    failure = openDiskOutput(*file, dosName);
  }
  return enterOpened(files, file, failure);
}

FileError writeBytes(TextFile& file, const void* bytes, uint16_t count) {
  if (file.kind == FileKind::kNullDevice) return FileError::kNone;
  uint16_t written = 0;
  RETURN_IF_FAILED(dosCall(platform::writeHandle(file.handle, bytes, count, &written)));
  // DOS reports a full disk as a successful write of fewer bytes than asked, so the counts have to
  // be compared.
  return written < count ? FileError::kDiskFull : FileError::kNone;
}

// A line that fits the (otherwise unused) block of an output file goes out in one
// write, so that it reaches the file whole or not at all.
FileError writeLineOf(TextFile& file, const char* bytes, uint16_t length) {
  static const uint8_t kLineEnd[2] = {kCarriageReturn, kLineFeed};
  // With a block of 128 the limit is 126: 126 + 2 fills it exactly, while a line of 127 goes out
  // as two writes.
  if (length <= kBlockSize - 2) {
    for (uint16_t i = 0; i < length; ++i) file.block[i] = static_cast<uint8_t>(bytes[i]);
    file.block[length] = kCarriageReturn;
    file.block[length + 1] = kLineFeed;
    return writeBytes(file, file.block, static_cast<uint16_t>(length + 2));
  }
  RETURN_IF_FAILED(writeBytes(file, bytes, length));
  return writeBytes(file, kLineEnd, 2);
}

Result<uint32_t> seek(TextFile& file, int32_t offset, platform::SeekFrom from) {
  uint32_t position = 0;
  RETURN_IF_FAILED(dosCall(platform::seekHandle(file.handle, offset, from, &position)));
  return position;
}

}  // namespace

// ---- The file service -----------------------------------------------------------

FileError makeDosName(TextView name, DosName& dosName) {
  if (name.length == 0 || name.length > platform::longestName()) return FileError::kBadFileName;
  Text bytes;
  for (uint16_t i = 0; i < name.length; ++i) {
    uint8_t byte = name.at(i);
    if (byte == '*' || byte == '?') return FileError::kBadFileName;
    if (byte >= 'a' && byte <= 'z') byte = static_cast<uint8_t>(byte - 'a' + 'A');
    RETURN_IF_FAILED(bytes.append(byte));
  }
  RETURN_IF_FAILED(bytes.append(static_cast<uint8_t>('\0')));
  dosName.bytes = move(bytes);
  return FileError::kNone;
}

FileError removeFile(TextView name) {
  DosName dosName;
  RETURN_IF_FAILED(makeDosName(name, dosName));
  if (namesServiceDevice(dosName)) return FileError::kNone;
  return dosCall(platform::deleteFile(dosName.zeroEnded()));
}

FileError openForInput(FileService& files, int16_t number, TextView name) {
  return open(files, number, name, true);
}

FileError openForOutput(FileService& files, int16_t number, TextView name) {
  return open(files, number, name, false);
}

FileError openHandleForInput(FileService& files, int16_t number, uint16_t handle) {
  Result<TextFile*> made = newFile(files, number, true);
  if (!made.ok()) {
    (void)platform::closeHandle(handle);
    return made.error;
  }
  made.value->handle = handle;
  return enterOpened(files, made.value, startReading(*made.value));
}

// Looks at each byte through peek and consumes it only once it is known not to end the data. An
// end-of-data byte thus stays in place, and later calls stop at it again.
Result<Text> readLine(FileService& files, int16_t number, LineEnds ends) {
  ASSIGN_OR_RETURN(TextFile * file, findInput(files, number));
  Text line;
  for (;;) {
    ASSIGN_OR_RETURN(int16_t byte, peek(*file));
    if (byte == kNoDataLeft || byte == kEndOfData) break;
    ++file->nextIndex;
    if (byte == kLineFeed && ends == LineEnds::kCarriageReturnOrLineFeed) return line;
    if (byte == kCarriageReturn) {
      // The LF may lie in the next block, which peek then loads. It is consumed only if it is
      // there: CR CR LF gives two empty lines.
      ASSIGN_OR_RETURN(int16_t next, peek(*file));
      if (next == kLineFeed) ++file->nextIndex;
      return line;
    }
    RETURN_IF_FAILED(line.append(static_cast<uint8_t>(byte)));
  }
  // Empty lines have returned above at their line end, so an empty text here means that nothing
  // was left. A last line without a line end is still returned.
  if (line.length() == 0) return FileError::kInputPastEnd;
  return line;
}

Result<bool> atEndOfFile(FileService& files, int16_t number) {
  TextFile* file = findOpen(files, number);
  if (file == nullptr) return FileError::kBadFileNumber;
  switch (file->kind) {
    case FileKind::kNullDevice:
      return true;
    // DOS is asked whether input is waiting, since peeking could block. The mode is checked only
    // for disk files, below.
    case FileKind::kDevice: {
      uint16_t information = 0;
      RETURN_IF_FAILED(dosCall(platform::deviceInformation(file->handle, &information)));
      return (information & platform::kDeviceHasInput) == 0;
    }
    case FileKind::kDisk:
      break;
  }
  if (!file->forInput) return FileError::kBadFileMode;
  ASSIGN_OR_RETURN(int16_t byte, peek(*file));
  return byte == kNoDataLeft || byte == kEndOfData;
}

Result<Real> sizeOf(FileService& files, int16_t number) {
  TextFile* file = findOpen(files, number);
  if (file == nullptr) return FileError::kBadFileNumber;
  if (file->kind != FileKind::kDisk) return Real(0);
  // The position is noted and put back, since writeBytes writes wherever the handle stands.
  ASSIGN_OR_RETURN(uint32_t noted, seek(*file, 0, platform::SeekFrom::kCurrent));
  ASSIGN_OR_RETURN(uint32_t length, seek(*file, 0, platform::SeekFrom::kEnd));
  ASSIGN_OR_RETURN(uint32_t back,
                   seek(*file, static_cast<int32_t>(noted), platform::SeekFrom::kStart));
  (void)back;
  // Taken as signed, a length of 2 GiB or more would read as no bytes at all.
  constexpr uint32_t kLongestSize = 0x7FFFFFFF;
  return Real(static_cast<int32_t>(length > kLongestSize ? kLongestSize : length));
}

Result<bool> isDiskFile(FileService& files, int16_t number) {
  TextFile* file = findOpen(files, number);
  if (file == nullptr) return FileError::kBadFileNumber;
  return file->kind == FileKind::kDisk;
}

FileError rewindInput(FileService& files, int16_t number) {
  ASSIGN_OR_RETURN(TextFile * file, findInput(files, number));
  if (file->kind != FileKind::kDisk) return FileError::kBadFileMode;
  file->blockPosition = 0;
  file->nextIndex = 0;
  file->blockLength = 0;
  return readNextBlock(*file);
}

Result<uint16_t> hostHandleOf(FileService& files, int16_t number) {
  TextFile* file = findOpen(files, number);
  if (file == nullptr || file->kind == FileKind::kNullDevice) return FileError::kBadFileNumber;
  return file->handle;
}

FileError writeLine(FileService& files, int16_t number, TextView text) {
  ASSIGN_OR_RETURN(TextFile * file, findOutput(files, number));
  return writeLineOf(*file, text.data, text.length);
}

FileError writeNumber(FileService& files, int16_t number, Real value) {
  ASSIGN_OR_RETURN(TextFile * file, findOutput(files, number));
  NumberText text;
  RETURN_IF_FAILED(formatNumber(value, text));
  return writeLineOf(*file, text.bytes, text.length);
}

FileError closeFile(FileService& files, int16_t number) {
  TextFile** link = &files.newest;
  while (*link != nullptr && (*link)->number != number) link = &(*link)->older;
  TextFile* file = *link;
  if (file == nullptr) return FileError::kNone;
  *link = file->older;
  FileError failure = FileError::kNone;
  // A null device has no handle to close. The record goes even when the close fails, so the number
  // is free again in either case.
  if (file->kind != FileKind::kNullDevice) failure = dosCall(platform::closeHandle(file->handle));
  platform::releaseMemory(file);
  return failure;
}

FileError closeAll(FileService& files) {
  FileError first = FileError::kNone;
  while (files.newest != nullptr) {
    // closeFile removes the head even on failure, so the list shrinks at each turn and the loop
    // ends.
    FileError failure = closeFile(files, files.newest->number);
    if (first == FileError::kNone) first = failure;
  }
  return first;
}

// A byte of 1Ah is returned like any other here; only readLine and atEndOfFile treat it as the
// end.
Result<int16_t> peekByte(FileService& files, int16_t number) {
  ASSIGN_OR_RETURN(TextFile * file, findInput(files, number));
  return peek(*file);
}

Result<int16_t> takeByte(FileService& files, int16_t number) {
  ASSIGN_OR_RETURN(TextFile * file, findInput(files, number));
  return take(*file);
}

// ---- The clock --------------------------------------------------------------------

namespace {

// 0.05492549321979919, the double nearest to 65536 / 1193180, as the PC's own time
// arithmetic has it; exact in the extended format.
constexpr Real kSecondsPerTick = Real::fromBits(0x3FFA, 0xE0F98DD188045800ull);

}  // namespace

Real secondsForTicks(uint32_t ticks) { return Real::fromUnsigned(ticks) * kSecondsPerTick; }

Real secondsSinceMidnight() { return secondsForTicks(platform::timerTicksSinceMidnight()); }

}  // namespace kestrel
