/*
 * Holds two process-wide records, one for the start of a run and one for the outcome of a report,
 * which the calls here fill in piece by piece and two readers hand out by const reference. Each
 * begin call resets its own record, so it has to come before the other calls for that record, or
 * what they stored is lost. Logs pass through two helpers that count each one but keep details
 * only up to a limit.
 */
#include "platform/hosted/report_outcome.h"

#include <utility>

#include "common/platform.h"

namespace kestrel {
namespace platform {

namespace {

// The record is built on the first call, so it exists whenever a caller first needs it, even
// during static initialisation.
RunStart& keptRunStart() {
  static RunStart start;
  return start;
}

ReportOutcome& keptReportOutcome() {
  static ReportOutcome outcome;
  return outcome;
}

void keepLogWithMessage(FailingLog log) {
  ReportOutcome& outcome = keptReportOutcome();
  ++outcome.logsWithMessage;
  // The count above goes on past the limit: with 130 such logs, logsWithMessage is 130 while
  // failingLogs holds the first 100.
  if (outcome.failingLogs.size() < kFailingLogsNamed) outcome.failingLogs.push_back(std::move(log));
}

void keepMissingLog(FailingLog log) {
  ReportOutcome& outcome = keptReportOutcome();
  ++outcome.logsMissing;
  if (outcome.missingLogs.size() < kFailingLogsNamed) outcome.missingLogs.push_back(std::move(log));
}

}  // namespace

void startBegins() {
  keptRunStart() = RunStart{};
  keptRunStart().begun = true;
}

void startBatchName(const char* name, uint16_t length) {
  // The length bounds the name, so it needs no terminating zero.
  keptRunStart().batchName = std::string(name, length);
}

const RunStart& runStart() { return keptRunStart(); }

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

// The host is asked where the log is on its side, and its size beyond 2 GiB.
void reportLogWithMessage(const char* path, uint16_t length, uint32_t bytes, uint16_t handle) {
  const std::string listed(path, length);
  LogOnHost onHost = logOnHost(listed, handle);
  // The host's size is preferred; the caller's 32-bit count is used only where the host gives
  // none.
  keepLogWithMessage(FailingLog{listed, std::move(onHost.path), onHost.bytes.value_or(bytes)});
}

void reportLogMissing(const char* path, uint16_t length) {
  const std::string listed(path, length);
  // There is no open file to ask about, so only the path is taken from the host and the size is 0.
  keepMissingLog(FailingLog{listed, logOnHost(listed, std::nullopt).path, 0});
}

void reportVerdictReached() { keptReportOutcome().verdictReached = true; }

void reportNoVerdict(NoVerdictReason reason, const char* text, uint16_t length, uint16_t code) {
  ReportOutcome& outcome = keptReportOutcome();
  if (outcome.noVerdict) return;
  // With length 0 the pointer is not read, so it may then be null.
  outcome.noVerdict = NoVerdict{reason, length > 0 ? std::string(text, length) : "", code};
}

void reportStartTimeRefused(WorkFileOrigin origin) {
  keptReportOutcome().startTimeRefused = origin;
}

const ReportOutcome& reportOutcome() { return keptReportOutcome(); }

// Unlike the two begin calls, this leaves `begun` false in both records.
void forgetOutcomes() {
  keptRunStart() = RunStart{};
  keptReportOutcome() = ReportOutcome{};
}

}  // namespace platform
}  // namespace kestrel
