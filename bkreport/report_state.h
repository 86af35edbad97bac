#ifndef KESTREL_BKREPORT_REPORT_STATE_H_
#define KESTREL_BKREPORT_REPORT_STATE_H_

// The values the backup report keeps for its whole run.

#include <stdint.h>

#include "bkreport/elapsed_time.h"
#include "common/console.h"
#include "common/real.h"
#include "common/text.h"
#include "common/text_file.h"

namespace kestrel {

// The file step under way, which decides where a missing file lets the report go on.
enum class OpenContext : uint8_t {
  kNone,
  kStartStamp,  // "batstart"
  kErrorList,   // "errlist.tmp"
  kErrorLogs,   // "errfiles"
};

constexpr int16_t kListFile = 1;
constexpr int16_t kLogFile = 2;

struct ReportState {
  FileService files;
  Console console;
  HeldFailure held;
  bool startMissing;
  OpenContext openContext;
  ElapsedTime elapsed;
  Text batchName;
  Text logPattern;
  int32_t logCount;  // wider than the 16 bits a report ever needed: no count wraps
};

}  // namespace kestrel

#endif  // KESTREL_BKREPORT_REPORT_STATE_H_
