#ifndef KESTREL_COMMON_TEXT_FILE_H_
#define KESTREL_COMMON_TEXT_FILE_H_

// Sequential text files named by small file numbers of the program's choosing, and the
// clock the programs read.
// Lines end in CR LF; on reading, 1Ah ends the data. Every write is handed to the host at
// once: nothing waits in the program. (A host that makes written files anew shows one
// under its name when it is closed: platform.h.)

#include <stdint.h>

#include "common/extended_real.h"
#include "common/failure.h"
#include "common/platform.h"
#include "common/text.h"

namespace kestrel {

constexpr uint16_t kBlockSize = 128;

// A name as DOS takes it: a to z upper-cased, ended by a zero byte.
struct DosName {
  Text bytes;  // the zero byte included
  const char* zeroEnded() const { return bytes.view().data; }
};

// kBadFileName for an empty name, one that holds "*" or "?", and one longer than the host
// takes (platform::longestName), which is never cut to fit.
FileError makeDosName(TextView name, DosName& dosName);

// The code a failed DOS call raises; kNone for a call that succeeded.
FileError fileErrorFor(platform::DosStatus status);

struct TextFile;

// The open files of one program, the most recently opened first.
struct FileService {
  TextFile* newest = nullptr;
};

FileError openForInput(FileService& files, int16_t number, TextView name);
FileError openForOutput(FileService& files, int16_t number, TextView name);
// Takes over, as input file `number`, a handle that the host opened for reading; closes
// it when that fails.
FileError openHandleForInput(FileService& files, int16_t number, uint16_t handle);

// Where a line ends: at CR (with the LF behind it), or also at a lone LF, as a batch
// interpreter has it.
enum class LineEnds : uint8_t { kCarriageReturn, kCarriageReturnOrLineFeed };

// The next line without its line end.
Result<Text> readLine(FileService& files, int16_t number,
                      LineEnds ends = LineEnds::kCarriageReturn);
Result<bool> atEndOfFile(FileService& files, int16_t number);
// The length from the file system, as a signed 32-bit number: a file too long for one
// gives the largest.
Result<Real> sizeOf(FileService& files, int16_t number);
// A file on a disk, not a device.
Result<bool> isDiskFile(FileService& files, int16_t number);
// Reads an input disk file again from its first byte.
FileError rewindInput(FileService& files, int16_t number);
// The host's handle of an open file, for a host call that looks at the file itself.
Result<uint16_t> hostHandleOf(FileService& files, int16_t number);

FileError writeLine(FileService& files, int16_t number, TextView text);
FileError writeNumber(FileService& files, int16_t number, Real value);

// Closing a number that is not open does nothing.
FileError closeFile(FileService& files, int16_t number);
// Closes every file, the newest first; reports the first failure after closing the rest.
FileError closeAll(FileService& files);

// Removes a closed file by name; a device of the service's own has nothing to remove.
FileError removeFile(TextView name);

// Byte access for readers that take an input file apart themselves.
constexpr int16_t kNoDataLeft = -1;
// Fail with kBadFileNumber, kBadFileMode or what DOS reports.
Result<int16_t> peekByte(FileService& files, int16_t number);
Result<int16_t> takeByte(FileService& files, int16_t number);

// ---- The clock --------------------------------------------------------------------

// Seconds since midnight, with fraction, for a count of PC timer ticks.
Real secondsForTicks(uint32_t ticks);

// The time of day from the timer tick count, with fraction.
Real secondsSinceMidnight();

}  // namespace kestrel

#endif  // KESTREL_COMMON_TEXT_FILE_H_
