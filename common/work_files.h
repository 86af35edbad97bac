#ifndef KESTREL_COMMON_WORK_FILES_H_
#define KESTREL_COMMON_WORK_FILES_H_

// The contract between the two programs: bkstart writes two small text files in the
// current directory, bkreport reads them. Lines end in CR LF, as the file service writes
// them.
//
// BATSTART, the start stamp: one line, the time of day in whole seconds as writeNumber
// writes a number (a blank, the digits, a blank). Only its first item is read back.
//
// ERRLIST.TMP, the error-log list: the batch file's name on the first line, then one
// error-log path a line, each exactly as it stood; the list ends where the file ends.
// A list that could not be written whole is not left behind.

#include <stdint.h>

#include "common/failure.h"
#include "common/text.h"
#include "common/text_file.h"

namespace kestrel {

// As they are stored: the file service upper-cases every name it is given.
constexpr char kStartStampName[] = "BATSTART";
constexpr char kErrorListName[] = "ERRLIST.TMP";

// Both programs open the stamp as file 1, and close it before they open anything else.
constexpr int16_t kStampFile = 1;

// The longest name of a running batch file that the host is asked for: a file name, not
// a path, and no system that runs a batch file takes a longer one.
constexpr uint16_t kLongestBatchFileName = 255;

// The name the list starts with for a batch file that the host named: the file name
// without its directory, with ".BAT" behind it when it holds no "." after its first
// byte, as a typed name gets it (".profile" is a name, not an extension).
Result<Text> listedNameOf(TextView path);

// The running batch file (platform.h, the batch run), its listed name upper-cased as the
// box shows a batch name; empty where the host knows none.
Result<Text> runningBatchName();

// Whether a list's first line names the running batch file, whatever the case of its
// letters; true where the host knows none.
Result<bool> namesRunningBatchFile(TextView listedName);

// What one batch-file line adds to the error list: the text between the quote behind
// "/b=" and the next quote, or the rest of the line when no quote closes it.
struct LogPathMatch {
  bool found;
  TextView path;
};
Result<LogPathMatch> findLogPath(TextView line);

// The batch file's next log path as bkstart lists it, from the input file `number`;
// false when no line is left that names one.
Result<bool> nextLogPath(FileService& files, int16_t number, Text& path);

// Whether the list open as `list`, read up to its batch-name line, holds exactly the log
// paths that the batch file open as `batch` names, in their order: what bkstart would
// write for that batch file now.
Result<bool> listsTheLogsOf(FileService& files, int16_t list, int16_t batch);

// What the report knows of a work file it opened: whether the host would have it
// believed, and when it was last written, where the host keeps such times.
struct WorkFileStanding {
  platform::WorkFileOrigin origin = platform::WorkFileOrigin::kBelievable;
  bool writtenKnown = false;
  int64_t written = 0;
};

// Opens a work file for input as the report takes it: one that the host does not believe
// is closed again and fails as a missing one does; `standing` says why.
FileError openThisRunsWorkFile(FileService& files, int16_t number, TextView name,
                               WorkFileStanding& standing);

// Whether `list` was written no earlier than `stamp`: bkstart renews the list only after
// the stamp, so an older list is not of the stamp's run. True where either time is unknown.
bool writtenSinceStamp(const WorkFileStanding& list, const WorkFileStanding& stamp);

// The next item of an input file, the way the stamp is read: a quoted text, or the bytes
// up to a comma or line end; the separator behind it is consumed. Fails with
// kBadFileNumber or kBadFileMode for a file not open for input, and with kInputPastEnd
// when nothing but spaces stands before the end of the data or a 1Ah.
Result<Text> readItem(FileService& files, int16_t number);

}  // namespace kestrel

#endif  // KESTREL_COMMON_WORK_FILES_H_
