#include "common/platform.h"

namespace kestrel {
namespace platform {

// On DOS the screen alone names the batch file, and no run is known beyond it.
uint16_t runningBatchFileName(uint8_t, char*, uint16_t) { return 0; }

DosStatus openRunningBatchFile(uint16_t*) { return DosStatus::dosError(kDosFileNotFound); }

bool writtenDuringRun(uint16_t) { return true; }

}  // namespace platform
}  // namespace kestrel
