#ifndef KESTREL_PLATFORM_POSIX_BATCH_RUN_H_
#define KESTREL_PLATFORM_POSIX_BATCH_RUN_H_

// The run of the batch file as the rest of the POSIX layer asks for it beyond platform.h.

#include "platform/posix/process/batch_shells.h"

namespace kestrel {
namespace platform {

// Looked for once, at the first call, after the display is chosen.
const BatchRun& batchRun();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_BATCH_RUN_H_
