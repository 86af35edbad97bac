#include "common/platform.h"

namespace kestrel {
namespace platform {

// On DOS the screen alone decides.
uint16_t runningBatchFilePath(char*, uint16_t) { return 0; }

}  // namespace platform
}  // namespace kestrel
