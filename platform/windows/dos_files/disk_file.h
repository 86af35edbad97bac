#ifndef KESTREL_PLATFORM_WINDOWS_DOS_FILES_DISK_FILE_H_
#define KESTREL_PLATFORM_WINDOWS_DOS_FILES_DISK_FILE_H_

#include <windows.h>

namespace kestrel {
namespace platform {

// Whether an open handle is one this layer keeps, from GetFileType and the attributes
// of the handle itself: never a directory or a device; for writing, only a plain file
// of the folder's own, so no reparse point (a link or a junction planted under a work
// file's name) and nothing read-only.
bool isPlainDiskFile(DWORD fileType, DWORD attributes, bool forWriting);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_DOS_FILES_DISK_FILE_H_
