#ifndef KESTREL_BKREPORT_BACKUP_REPORT_H_
#define KESTREL_BKREPORT_BACKUP_REPORT_H_

// The backup report from start to end: the elapsed time, the box, the batch name and
// the size of every listed log, the verdict; and the one handler that decides where a
// failure lets the report go on.

#include <stdint.h>

#include "bkreport/elapsed_time.h"
#include "common/console.h"
#include "common/failure.h"
#include "common/text.h"
#include "common/text_file.h"
#include "common/work_files.h"

namespace kestrel {

// The steps of the report, in order. The report keeps the one under way, which tells
// the handler which file a missing one was: "batstart" up to the box, ERRLIST.TMP while
// the batch name is read, a listed log from then on. A failure that is shown names the
// step under way by its number ("at pgm-ctr: 4"), so each number stays as written.
enum class ReportStep : uint8_t {
  kElapsedTime = 1,
  kReportBox = 2,
  kBatchName = 3,
  kNextLog = 4,
  kVerdict = 5,
  kEnd = 6,
};

constexpr int16_t kListFile = 1;
constexpr int16_t kLogFile = 2;
constexpr int16_t kRunningBatchFile = 3;  // read only to tell its list from another's

// The values the report keeps for its whole run.
struct BackupReport {
  FileService files;
  Console console;
  HeldFailure held;
  ReportStep step;
  bool startMissing;
  WorkFileStanding stamp;  // BATSTART as the report found it
  ElapsedTime elapsed;
  Text batchName;
  Text logPattern;
  int32_t logCount;    // wider than the 16 bits a report ever needed: no count wraps
  int32_t logsListed;  // every entry after the batch name, missing logs included
};

// Where the report goes on after `code` failed the step under way; kEnd ends it. A
// missing "batstart" goes on at the box, which then shows that the start time is not
// available; a missing listed log at the next log of the list; a missing ERRLIST.TMP at
// the end.
ReportStep handleError(BackupReport& report, FileError code);

// The whole program; ends it with every file closed.
[[noreturn]] void runBackupReport();

}  // namespace kestrel

#endif  // KESTREL_BKREPORT_BACKUP_REPORT_H_
