#include "platform/hosted/report_outcome.h"

#include "common/platform.h"

namespace kestrel {
namespace platform {

ReportOutcome& keptReportOutcome() {
  static ReportOutcome outcome;
  return outcome;
}

void reportBegins() {
  keptReportOutcome() = ReportOutcome{};
  keptReportOutcome().begun = true;
}

void reportBatchName(const char* name, uint16_t length) {
  keptReportOutcome().batchName = std::string(name, length);
}

void reportElapsedSeconds(int32_t seconds) { keptReportOutcome().elapsedSeconds = seconds; }

void reportLogListed() { ++keptReportOutcome().logsListed; }

void reportLogWithMessage(const char* path, uint16_t length, uint32_t bytes) {
  ReportOutcome& outcome = keptReportOutcome();
  ++outcome.logsWithMessage;
  if (outcome.failingLogs.size() < kFailingLogsNamed) {
    outcome.failingLogs.push_back(FailingLog{std::string(path, length), bytes});
  }
}

void reportVerdictReached() { keptReportOutcome().verdictReached = true; }

void reportNoVerdict(NoVerdictReason reason, const char* text, uint16_t length, uint16_t code) {
  ReportOutcome& outcome = keptReportOutcome();
  if (outcome.noVerdict) return;
  outcome.noVerdict = NoVerdict{reason, length > 0 ? std::string(text, length) : "", code};
}

void reportStartTimeRefused() { keptReportOutcome().startTimeRefused = true; }

const ReportOutcome& reportOutcome() { return keptReportOutcome(); }

}  // namespace platform
}  // namespace kestrel
