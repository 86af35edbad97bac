#include "common/platform.h"

// What a host may know beyond the screen, and where it may pass the outcome on: on DOS,
// nothing. The parts of platform.h of the batch run and of the report's outcome.

namespace kestrel {
namespace platform {

// ---- The batch run --------------------------------------------------------------

// On DOS the screen alone names the batch file, and no run is known beyond it: the work
// files are taken as they stand.
uint16_t runningBatchFileName(char*, uint16_t) { return 0; }

DosStatus openRunningBatchFile(uint16_t*) { return DosStatus::dosError(kDosFileNotFound); }

bool isRunningBatchFile(uint16_t) { return false; }

WorkFileOrigin workFileOrigin(uint16_t) { return WorkFileOrigin::kBelievable; }

bool lastWrittenTime(uint16_t, int64_t*) { return false; }

// ---- Report outcome -------------------------------------------------------------

// DOS has nowhere to pass the outcome on: the box on the screen is the whole report,
// and nothing watches a run's start.
void startBegins() {}
void startBatchName(const char*, uint16_t) {}
void reportBegins() {}
void reportRunningBatchName(const char*, uint16_t) {}
void reportBatchName(const char*, uint16_t) {}
void reportElapsedSeconds(int32_t) {}
void reportLogListed() {}
void reportLogWithMessage(const char*, uint16_t, uint32_t, uint16_t) {}
void reportLogMissing(const char*, uint16_t) {}
void reportVerdictReached() {}
void reportNoVerdict(NoVerdictReason, const char*, uint16_t, uint16_t) {}
void reportStartTimeRefused(WorkFileOrigin) {}

}  // namespace platform
}  // namespace kestrel
