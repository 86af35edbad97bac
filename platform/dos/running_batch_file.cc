#include "common/platform.h"

namespace kestrel {
namespace platform {

// DOS always has its screen to read back.
uint16_t runningBatchFileName(char*, uint16_t) { return 0; }

}  // namespace platform
}  // namespace kestrel
