#ifndef KESTREL_PLATFORM_WINDOWS_FILES_H_
#define KESTREL_PLATFORM_WINDOWS_FILES_H_

#include <stdint.h>
#include <windows.h>

namespace kestrel {
namespace platform {

// The Windows handle behind a handle of this layer; INVALID_HANDLE_VALUE for none.
HANDLE windowsHandleOf(uint16_t handle);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_FILES_H_
