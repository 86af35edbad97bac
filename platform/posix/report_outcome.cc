#include "platform/posix/report_outcome.h"

#include "common/platform.h"

namespace kestrel {
namespace platform {
namespace {

ReportOutcome& told() { return keptReportOutcome(); }

}  // namespace

ReportOutcome& keptReportOutcome() {
  static ReportOutcome outcome;
  return outcome;
}

void reportBegins() {
  told() = ReportOutcome{};
  told().begun = true;
}

void reportBatchName(const char* name, uint16_t length) {
  told().batchName = std::string(name, length);
}

void reportElapsedSeconds(int32_t seconds) { told().elapsedSeconds = seconds; }

void reportLogListed() { ++told().logsListed; }

void reportLogWithMessage(const char* path, uint16_t length, uint32_t bytes) {
  ReportOutcome& outcome = told();
  ++outcome.logsWithMessage;
  if (outcome.failingLogs.size() < kFailingLogsNamed) {
    outcome.failingLogs.push_back(FailingLog{std::string(path, length), bytes});
  }
}

void reportVerdictReached() { told().verdictReached = true; }

const ReportOutcome& reportOutcome() { return told(); }

}  // namespace platform
}  // namespace kestrel
