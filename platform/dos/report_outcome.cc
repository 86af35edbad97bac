#include "common/platform.h"

namespace kestrel {
namespace platform {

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
