#include "platform/hosted/report_outcome.h"

#include <utility>

#include "common/platform.h"

namespace kestrel {
namespace platform {

namespace {

RunStart& keptRunStart() {
  static RunStart start;
  return start;
}

}  // namespace

void startBegins() {
  keptRunStart() = RunStart{};
  keptRunStart().begun = true;
}

void startBatchName(const char* name, uint16_t length) {
  keptRunStart().batchName = std::string(name, length);
}

const RunStart& runStart() { return keptRunStart(); }

ReportOutcome& keptReportOutcome() {
  static ReportOutcome outcome;
  return outcome;
}

void reportBegins() {
  keptReportOutcome() = ReportOutcome{};
  keptReportOutcome().begun = true;
}

void reportRunningBatchName(const char* name, uint16_t length) {
  keptReportOutcome().runningBatchName = std::string(name, length);
}

void reportBatchName(const char* name, uint16_t length) {
  keptReportOutcome().batchName = std::string(name, length);
}

void reportElapsedSeconds(int32_t seconds) { keptReportOutcome().elapsedSeconds = seconds; }

void reportLogListed() { ++keptReportOutcome().logsListed; }

void keepLogWithMessage(FailingLog log) {
  ReportOutcome& outcome = keptReportOutcome();
  ++outcome.logsWithMessage;
  if (outcome.failingLogs.size() < kFailingLogsNamed) outcome.failingLogs.push_back(std::move(log));
}

void keepMissingLog(FailingLog log) {
  ReportOutcome& outcome = keptReportOutcome();
  ++outcome.logsMissing;
  if (outcome.missingLogs.size() < kFailingLogsNamed) outcome.missingLogs.push_back(std::move(log));
}

void reportVerdictReached() { keptReportOutcome().verdictReached = true; }

void reportNoVerdict(NoVerdictReason reason, const char* text, uint16_t length, uint16_t code) {
  ReportOutcome& outcome = keptReportOutcome();
  if (outcome.noVerdict) return;
  outcome.noVerdict = NoVerdict{reason, length > 0 ? std::string(text, length) : "", code};
}

void reportStartTimeRefused(WorkFileOrigin origin) {
  keptReportOutcome().startTimeRefused = origin;
}

const ReportOutcome& reportOutcome() { return keptReportOutcome(); }

}  // namespace platform
}  // namespace kestrel
