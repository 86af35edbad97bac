#ifndef KESTREL_PLATFORM_POSIX_FILES_H_
#define KESTREL_PLATFORM_POSIX_FILES_H_

// What the rest of the POSIX layer asks of the files beyond platform.h.

#include <stdint.h>

#include "common/platform.h"

namespace kestrel {
namespace platform {

// A handle for a descriptor opened for reading by other means than openFile; the
// descriptor is closed when none can be given.
DosStatus handleForOpenedFile(int descriptor, uint16_t* handle);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_FILES_H_
