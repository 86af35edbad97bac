#include "platform/hosted/outcome/verdict.h"

#include "platform/hosted/cp437.h"

namespace kestrel {
namespace platform {

int reportExitStatus(const ReportOutcome& outcome, std::string_view asked) {
  // bkstart never fails: a batch file run with `set -e` must go on to its backups.
  if (!outcome.begun || asked.empty() || asked == "0") return 0;
  if (!outcome.verdictReached) return kExitNoVerdict;
  return outcome.logsWithMessage > 0 ? kExitLogHoldsMessage : kExitAllEmpty;
}

namespace {

std::string sizeText(uint32_t bytes) {
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string restText(uint32_t rest) {
  return "and " + std::to_string(rest) +
         (rest == 1 ? " more error log file contains a message."
                    : " more error log files contain messages.");
}

}  // namespace

std::string failingLogLines(const ReportOutcome& outcome) {
  std::string lines;
  for (const FailingLog& log : outcome.failingLogs) {
    lines += cp437TextToUtf8(log.path) + ": " + sizeText(log.bytes) + "\n";
  }
  const uint32_t named = static_cast<uint32_t>(outcome.failingLogs.size());
  if (outcome.logsWithMessage > named) lines += restText(outcome.logsWithMessage - named) + "\n";
  return lines;
}

}  // namespace platform
}  // namespace kestrel
