#ifndef KESTREL_PLATFORM_WINDOWS_DOS_FILES_ERROR_STATUS_H_
#define KESTREL_PLATFORM_WINDOWS_DOS_FILES_ERROR_STATUS_H_

#include <stdint.h>

#include "common/platform.h"

namespace kestrel {
namespace platform {

// What DOS would have answered for the failure GetLastError gives. Windows kept DOS's
// numbers: below 90 they mean the same, and 19 to 31 are the critical errors, which DOS
// tells its handler as 0 to 12.
DosStatus statusForWindowsError(uint32_t error);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_DOS_FILES_ERROR_STATUS_H_
