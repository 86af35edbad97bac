#ifndef KESTREL_BKSTART_START_RECORDER_H_
#define KESTREL_BKSTART_START_RECORDER_H_

// The start recorder: stamps the start time into "batstart", finds the running batch
// file (by the name the screen shows, else by what the host knows of it) and lists the
// error logs that batch file names.

#include "common/console.h"
#include "common/extended_real.h"
#include "common/failure.h"
#include "common/text.h"
#include "common/text_file.h"

namespace kestrel {

constexpr int16_t kBatchFile = 1;
constexpr int16_t kErrorListFile = 2;

// The steps of the start, in order. A failure that is shown names the step under way by
// its number ("at pgm-ctr: 2"), so each number stays as written.
enum class StartStep : uint8_t { kStartStamp = 1, kBatchFileName = 2, kErrorList = 3 };

// How far a run got: the step under way, and the work file it has begun and not yet
// completed, which the end removes, so that no half-written file reads as a whole one.
struct StartProgress {
  StartStep step;
  TextView unfinishedFile;  // empty when there is none
};

FileError recordStartStamp(FileService& files, HeldFailure& held, StartProgress& progress);

// The text behind the first ">" of the row above the cursor, with ".BAT" appended.
Result<Text> findBatchFileName(const TextScreen& screen);

// Opens the running batch file as kBatchFile: the one the screen names when that opens as
// a disk file and, where the host knows the running batch file, is that very file; else
// the one the host knows, listed by listedNameOf. Gives the name the list starts with;
// when neither opens, the screen's failure.
Result<Text> openRunningBatchFile(FileService& files, const TextScreen& screen);

// Lists the logs of the batch file open as kBatchFile, under `batchFileName`.
FileError writeErrorList(FileService& files, TextView batchFileName, StartProgress& progress);

// All three steps; the first failure stops them and is returned.
FileError recordStart(FileService& files, HeldFailure& held, StartProgress& progress);

// The whole program: every failure ends it quietly, with every file closed.
[[noreturn]] void runStartRecorder();

}  // namespace kestrel

#endif  // KESTREL_BKSTART_START_RECORDER_H_
