#ifndef KESTREL_PLATFORM_HOSTED_REPORT_OUTCOME_H_
#define KESTREL_PLATFORM_HOSTED_REPORT_OUTCOME_H_

// What the backup report told of its outcome, and the start recorder of its start
// (platform.h), kept for the program's end.

#include <stddef.h>
#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

#include "common/platform.h"

namespace kestrel {
namespace platform {

// The failing logs named under the plain rows; the rest are counted.
constexpr size_t kFailingLogsNamed = 100;

struct FailingLog {
  std::string path;      // code page 437, as listed
  std::string hostPath;  // UTF-8: the file the host opened, where that says more
  uint64_t bytes;        // the host's own count, beyond the 2 GiB the report can say
};

// Why no verdict was reached, as the report told it.
struct NoVerdict {
  NoVerdictReason reason;
  std::string text;  // code page 437: the list's batch name or the log's path
  uint16_t code;
};

struct ReportOutcome {
  bool begun = false;                           // false for any program but the report
  std::optional<std::string> runningBatchName;  // code page 437, as the box would show it
  std::optional<std::string> batchName;         // code page 437, as the box shows it
  std::optional<int32_t> elapsedSeconds;
  uint32_t logsListed = 0;
  uint32_t logsWithMessage = 0;
  std::vector<FailingLog> failingLogs;  // the first kFailingLogsNamed
  uint32_t logsMissing = 0;
  std::vector<FailingLog> missingLogs;  // the first kFailingLogsNamed, of no size
  bool verdictReached = false;
  std::optional<NoVerdict> noVerdict;  // the first reason told
  // Why BATSTART was not believed, where it stood there but was not.
  std::optional<WorkFileOrigin> startTimeRefused;
};

// What the start recorder told.
struct RunStart {
  bool begun = false;                    // false for any program but the start recorder
  std::optional<std::string> batchName;  // code page 437, as the report's box will show it
};

// As told so far.
const RunStart& runStart();
const ReportOutcome& reportOutcome();

// As before any program told anything: for a process that runs more than one (a test).
void forgetOutcomes();

// Where a listed log is on the host, for the lines that name it: the DOS path says where
// it was meant to be, the host's which file that was.
struct LogOnHost {
  std::string path;  // UTF-8, as the host spells it; empty where it says no more
  std::optional<uint64_t> bytes;
};

// Each host's own: the file open as `handle`, whatever its name led to, with its size
// beyond 2 GiB; with no handle, where the listed path (code page 437) leads.
LogOnHost logOnHost(const std::string& listedPath, std::optional<uint16_t> handle);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_REPORT_OUTCOME_H_
