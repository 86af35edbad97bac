#ifndef KESTREL_PLATFORM_WINDOWS_FILES_H_
#define KESTREL_PLATFORM_WINDOWS_FILES_H_

// What the rest of the Windows layer asks of its files beyond platform.h.

#include <stdint.h>
#include <windows.h>

#include "common/platform.h"

namespace kestrel {
namespace platform {

// The Windows handle behind a handle of this layer; INVALID_HANDLE_VALUE for none.
HANDLE windowsHandleOf(uint16_t handle);

// Takes over a file the host opened itself for reading, as a handle of this layer.
DosStatus handleForOpenedFile(HANDLE opened, uint16_t* handle);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_FILES_H_
