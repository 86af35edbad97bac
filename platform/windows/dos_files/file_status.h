#ifndef KESTREL_PLATFORM_WINDOWS_DOS_FILES_FILE_STATUS_H_
#define KESTREL_PLATFORM_WINDOWS_DOS_FILES_FILE_STATUS_H_

// What DOS would make of a Windows file: the answer to a failed call, whether an open
// handle is a disk file, and a file time as one number.

#include <stdint.h>
#include <windows.h>

#include "common/platform.h"

namespace kestrel {
namespace platform {

// What DOS would have answered for the failure GetLastError gives. Windows kept DOS's
// numbers: below 90 they mean the same, and 19 to 31 are the critical errors, which DOS
// tells its handler as 0 to 12.
DosStatus statusForWindowsError(uint32_t error);

// Whether an open handle is one this layer keeps, from GetFileType and the attributes
// of the handle itself: never a directory or a device; for writing, only a plain file
// of the folder's own, so no reparse point (a link or a junction planted under a work
// file's name) and nothing read-only.
bool isPlainDiskFile(DWORD fileType, DWORD attributes, bool forWriting);

// A FILETIME as one count, of 100 ns since 1601.
inline int64_t ticksOf(const FILETIME& time) {
  return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                              time.dwLowDateTime);
}

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_DOS_FILES_FILE_STATUS_H_
