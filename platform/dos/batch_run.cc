#include "common/platform.h"

namespace kestrel {
namespace platform {

// On DOS the screen alone names the batch file, and no run is known beyond it: the work
// files are taken as they stand.
uint16_t runningBatchFileName(char*, uint16_t) { return 0; }

DosStatus openRunningBatchFile(uint16_t*) { return DosStatus::dosError(kDosFileNotFound); }

bool isRunningBatchFile(uint16_t) { return false; }

WorkFileOrigin workFileOrigin(uint16_t) { return WorkFileOrigin::kBelievable; }

bool lastWrittenTime(uint16_t, int64_t*) { return false; }

}  // namespace platform
}  // namespace kestrel
