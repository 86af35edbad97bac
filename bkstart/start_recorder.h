#ifndef KESTREL_BKSTART_START_RECORDER_H_
#define KESTREL_BKSTART_START_RECORDER_H_

// The start recorder: stamps the start time into "batstart", reads the name of the
// running batch file from the screen (or has it from the host, where no screen could be
// read back) and lists the error logs that batch file names.

#include "common/real.h"
#include "common/failure.h"
#include "common/text.h"
#include "common/text_file.h"
#include "common/text_screen.h"

namespace kestrel {

constexpr int16_t kStampFile = 1;
constexpr int16_t kBatchFile = 1;
constexpr int16_t kErrorListFile = 2;

FileError recordStartStamp(FileService& files, HeldFailure& held);

// The text behind the first ">" of the row above the cursor, with ".BAT" appended.
Result<Text> findBatchFileName(const TextScreen& screen);

// What one batch-file line adds to the error list.
struct LogPathMatch {
  bool found;
  TextView path;
};
Result<LogPathMatch> findLogPath(TextView line);

FileError writeErrorList(FileService& files, TextView batchFileName);

// The same for a batch file already open as kBatchFile.
FileError writeErrorListOfOpenBatchFile(FileService& files, TextView batchFileName);

enum class StartStep : uint8_t { kStartStamp = 1, kBatchFileName, kErrorList };

// All three steps; the first failure stops them and is returned, with its step.
FileError recordStart(FileService& files, HeldFailure& held, StartStep& step);

// The whole program: every failure ends it quietly, with every file closed.
[[noreturn]] void runStartRecorder();

}  // namespace kestrel

#endif  // KESTREL_BKSTART_START_RECORDER_H_
