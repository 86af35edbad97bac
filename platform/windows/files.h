#ifndef KESTREL_PLATFORM_WINDOWS_FILES_H_
#define KESTREL_PLATFORM_WINDOWS_FILES_H_

#include <stdint.h>
#include <windows.h>

#include "common/platform.h"

namespace kestrel {
namespace platform {

// The Windows handle behind a handle of this layer; INVALID_HANDLE_VALUE for none.
HANDLE windowsHandleOf(uint16_t handle);

// Takes over a file the host opened itself for reading, as a handle of this layer.
DosStatus handleForOpenedFile(HANDLE opened, uint16_t* handle);

// A FILETIME as one count, of 100 ns since 1601.
inline int64_t ticksOf(const FILETIME& time) {
  return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                              time.dwLowDateTime);
}

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_FILES_H_
