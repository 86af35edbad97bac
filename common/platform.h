#ifndef KESTREL_COMMON_PLATFORM_H_
#define KESTREL_COMMON_PLATFORM_H_

// Everything the programs need from the machine they run on; the rest of the code sees
// nothing else of the operating system. Three hosts implement it: platform/posix
// (Linux), platform/windows and platform/dos. What the POSIX and Windows hosts do alike
// is written once, in platform/hosted, the shared half, over a few primitives each of
// them gives: the display, memory, the report's outcome and the program's end, and the
// rule of a file written beside the old one.

#include <stddef.h>
#include <stdint.h>

namespace kestrel {
namespace platform {

// ---- Program --------------------------------------------------------------------

// Takes over whatever the host needs before the first step of a program runs. `purpose`
// says in a line or two (each ended by a line end) what the program is for, for a host
// that can be asked for the program's usage.
void beginProgram(const char* purpose);

// Ends the program with exit status 0, or with the report's verdict where the host is
// asked to pass it on (below). Open files are the caller's to close first.
[[noreturn]] void endProgram();

// ---- Files, at the level of the DOS handle functions ----------------------------

// How one DOS call ended. A failed call carries either DOS's error number (the
// extended error where DOS has one) or the code of the critical error that was
// answered, with Fail or Ignore, while the call ran.
struct DosStatus {
  enum Kind : uint8_t { kOk, kDosError, kCriticalError };
  Kind kind;
  uint16_t number;

  bool ok() const { return kind == kOk; }
  static DosStatus success() { return DosStatus{kOk, 0}; }
  static DosStatus dosError(uint16_t number) { return DosStatus{kDosError, number}; }
  static DosStatus criticalError(uint16_t code) { return DosStatus{kCriticalError, code}; }
};

// The DOS error numbers that a host standing in for DOS reports.
constexpr uint16_t kDosInvalidFunction = 1;
constexpr uint16_t kDosFileNotFound = 2;
constexpr uint16_t kDosPathNotFound = 3;
constexpr uint16_t kDosTooManyOpenFiles = 4;
constexpr uint16_t kDosAccessDenied = 5;
constexpr uint16_t kDosInvalidHandle = 6;
constexpr uint16_t kDosInsufficientMemory = 8;
constexpr uint16_t kDosInvalidDrive = 15;

enum class Access : uint8_t { kReadOnly, kWriteOnly };
enum class SeekFrom : uint8_t { kStart, kCurrent, kEnd };

// Bits of the device information word (function 44h, sub-function 00h).
constexpr uint16_t kIsDevice = 0x80;
constexpr uint16_t kDeviceHasInput = 0x40;  // for a device: input not at its end

// The DOS function each stands for is named at its end. `name` is zero-ended, at most
// longestName() bytes before the zero, letters already upper case.
//
// A file opened for writing or created is, where the host can, made anew beside the old
// one and put in its place when its handle is closed: a reader finds the old file or the
// whole new one, and nothing is ever written into a file that stood at the name (a link
// planted there, another user's file).
DosStatus openFile(const char* name, Access access, uint16_t* handle);                     // 3Dh
DosStatus createFile(const char* name, uint16_t* handle);                                  // 3Ch
DosStatus closeHandle(uint16_t handle);                                                    // 3Eh
DosStatus readHandle(uint16_t handle, void* buffer, uint16_t count, uint16_t* bytesRead);  // 3Fh
// A count of 0 cuts the file at the current position, as DOS does. (40h)
DosStatus writeHandle(uint16_t handle, const void* data, uint16_t count, uint16_t* bytesWritten);
DosStatus seekHandle(uint16_t handle, int32_t offset, SeekFrom from, uint32_t* position);  // 42h
DosStatus deviceInformation(uint16_t handle, uint16_t* information);  // 44h/00h
// A file that is read-only, a directory or not there is not removed, as DOS refuses it.
DosStatus deleteFile(const char* name);  // 41h

// The longest name, in bytes, that the host's file calls take; a longer one is refused
// before it reaches them, never cut.
uint16_t longestName();

// ---- Clock ----------------------------------------------------------------------

// The PC's timer: its input clock, and the counts of it that make one tick of the
// system clock (18.2 a second).
constexpr uint32_t kTimerInputHertz = 1193180;
constexpr uint32_t kTimerCountsPerTick = 65536;
// The ticks of a day: at midnight the BIOS starts its count again at 0.
constexpr uint32_t kTicksPerDay = 1573040;

// Timer ticks since local midnight, 1193180 / 65536 a second, always below kTicksPerDay.
uint32_t timerTicksSinceMidnight();

// ---- Display --------------------------------------------------------------------

// The display as a program finds it at start. The cursor is 0-based.
struct DisplayStart {
  uint8_t rows;
  uint8_t columns;
  uint8_t page;
  uint8_t cursorRow;
  uint8_t cursorColumn;
};

// What a program does with the screen it takes over. Where the host has no PC screen,
// one that is only read is the host's screen as it is; one that is also written is a
// PC-sized screen drawn on the host's.
enum class ScreenUse : uint8_t { kReadOnly, kReadAndWrite };

// The first call chooses the display; a display chosen for reading is chosen again
// when the program first writes.
DisplayStart displayStart(ScreenUse use);

// The character code the display shows in a cell (0-based, inside the display).
uint8_t displayCharAt(uint8_t row, uint8_t column);

// Stores a character and its attribute in a cell (0-based, inside the display).
void displayWriteCell(uint8_t row, uint8_t column, uint8_t character, uint8_t attribute);

// Moves every row up one; the bottom row becomes blanks in `fillAttribute`.
void displayScrollUp(uint8_t fillAttribute);

// Puts the visible cursor on a cell (0-based).
void displayPlaceCursor(uint8_t row, uint8_t column);

// Hides the visible cursor; false when it was hidden already.
bool displayHideCursor();
void displayShowCursor();

// The report's box on the PC screen's 25 rows, counted from 1 as the console counts
// them: the top border with the title and the batch name, two rows for the verdict, and
// the bottom border with the total time.
constexpr uint8_t kReportBoxTopRow = 20;
constexpr uint8_t kReportBoxBottomRow = 23;

// Where a host puts the cursor for the shell's prompt after the report, counted from 0
// as the display counts: the row under the box, so the prompt leaves the box whole.
constexpr uint8_t kRowUnderReportBox = kReportBoxBottomRow;  // row 24 from 1 is 23 from 0

// ---- The batch run --------------------------------------------------------------

// What the host knows of the run of the batch file that started the program. The batch
// file is the nearest script, walking up from the program, that a shell of the run reads
// and that runs bkstart: a helper script, a settings file held open or a runner above it
// is passed over. Where the host knows none (DOS, a screen image, a prompt, a shell that
// reads a pipe or -c), the screen alone names the batch file and the work files are
// taken as they stand. Call these after displayStart.

// The running batch file's name, without its directory: copied into `name`, not
// zero-ended, and its length returned. 0 when there is none, or its name is longer than
// `capacity`.
uint16_t runningBatchFileName(char* name, uint16_t capacity);

// Opens the running batch file for reading: the file its shell reads, whatever its name
// leads to now. Fails as a missing file does when there is none.
DosStatus openRunningBatchFile(uint16_t* handle);

// Whether the file open as `handle` is the running batch file itself: the same file, not
// only one of the same name.
bool isRunningBatchFile(uint16_t handle);

// Whether a work file may be believed, as far as the host can tell.
enum class WorkFileOrigin : uint8_t {
  kBelievable,    // nothing the host knows speaks against it
  kBeforeTheRun,  // written before the running batch file's run began
  kAnotherUser,   // written by another user than the program's, or the system
};

// The origin of the work file open as `handle`. Where the host keeps no such facts for
// the programs (DOS, a screen image) every file is believable.
WorkFileOrigin workFileOrigin(uint16_t handle);

// When the file open as `handle` was last written, in the host's own units, only to be
// compared with another file's; false where the host keeps no such time for the programs
// (DOS, a screen image).
bool lastWrittenTime(uint16_t handle, int64_t* time);

// ---- Keyboard break -------------------------------------------------------------

// True when Ctrl-Break was pressed since the last call; the request is taken.
bool takeBreakRequest();

// Drops every keystroke waiting to be read.
void discardKeyboardInput();

// ---- Speaker --------------------------------------------------------------------

// The report's tone: 799.7 Hz for 0.247 s.
constexpr uint16_t kToneDivisor = 1492;  // of the timer's input clock
constexpr uint16_t kToneMilliseconds = 247;

// Queues the report's tone, played while the program goes on.
// False when there is no memory for the queue of tones.
bool queueTone();

// Waits until the system clock (18.2 ticks a second) has advanced `ticks` times, so that
// the tone queued last is over when the program goes on; at once where the host gave it
// no way to be heard.
void waitForTone(uint8_t ticks);

// ---- Run start ------------------------------------------------------------------

// What the start recorder does, told as it goes, for a host that passes the start of a
// run on (monitoring); a host with no such use does nothing. Told first, before any
// step of the start:
void startBegins();
// The batch name the list starts with, as the report's box will show it (upper case):
// `length` bytes of code page 437. Not told when no batch file is found.
void startBatchName(const char* name, uint16_t length);

// ---- Report outcome -------------------------------------------------------------

// What the backup report finds, told as it goes, for a host that passes it on beyond
// the screen (an exit status, monitoring); a host with no such use does nothing. The
// report still ends through endProgram, from wherever it ends: what was told by then is
// the outcome, and a verdict not told was not reached.
void reportBegins();
// The batch file the run's shells read (the batch run, above), its name as the box would
// show it; told at the start where the host knows one.
void reportRunningBatchName(const char* name, uint16_t length);
// The batch name as the box shows it: `length` bytes of code page 437.
void reportBatchName(const char* name, uint16_t length);
// The run's elapsed time as the report computed it; never told without a start time.
void reportElapsedSeconds(int32_t seconds);
// One entry of the list, before its log is looked for.
void reportLogListed();
// A listed log that holds a message: its path as listed (code page 437), its size as the
// report took it, and the handle it is open on, where the host may learn more of it.
void reportLogWithMessage(const char* path, uint16_t length, uint32_t bytes, uint16_t handle);
// A listed log that is not there, and so counts as empty.
void reportLogMissing(const char* path, uint16_t length);
// The verdict is written: every listed log has been looked at.
void reportVerdictReached();

// Why the report will reach no verdict. Every end before the verdict tells one; a host
// keeps the first it is told.
enum class NoVerdictReason : uint8_t {
  kNoList = 1,          // no ERRLIST.TMP
  kListNotThisRuns,     // ERRLIST.TMP was written before the running batch file's run
  kListOfAnotherBatch,  // it names a batch file that this run does not run; `text` the name
  kLogNotOpened,        // a listed log would not open; `text` its path, `code` the failure
  kNameTooLong,         // a listed log's path is longer than longestName(); `text` the path
  kListOfAnotherUser,   // ERRLIST.TMP was written by another user
  kListOlderThanStamp,  // ERRLIST.TMP is older than BATSTART: bkstart did not renew it
  kListNotOfThisBatch,  // it does not list the logs that the running batch file names
  kNoLogListed,         // ERRLIST.TMP names no error log
  kListNotRead,         // ERRLIST.TMP could not be read; `code` the failure
  kNoDotInBatchName,    // the batch name has no "." to form the logs' pattern; `text` it
  kLogNotSized,         // a listed log's size could not be read; `text` its path
  kStampNotRead,        // BATSTART stood there but could not be read
  kScreenNotWritten,    // the box or the verdict could not be written
  kStopped,             // Ctrl-Break (Ctrl-C) ended the report
};
// `text` is code page 437; `code` the FileError code, 0 where none is told.
void reportNoVerdict(NoVerdictReason reason, const char* text, uint16_t length, uint16_t code);

// BATSTART stood there but is not believed (workFileOrigin), so the box shows no time.
void reportStartTimeRefused(WorkFileOrigin origin);

// ---- Memory ---------------------------------------------------------------------

// Each returns null when the memory is not there; a failed resize keeps the block.
void* allocateMemory(size_t bytes);
void* resizeMemory(void* block, size_t bytes);
void releaseMemory(void* block);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_COMMON_PLATFORM_H_
