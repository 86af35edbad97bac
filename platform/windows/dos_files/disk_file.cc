/*
 * Judges an open handle by its type first, then by a mask of refused attribute bits that grows for
 * writing.
 */
#include "platform/windows/dos_files/disk_file.h"

namespace kestrel {
namespace platform {

bool isPlainDiskFile(DWORD fileType, DWORD attributes, bool forWriting) {
  if (fileType != FILE_TYPE_DISK) return false;
  DWORD refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
  if (forWriting) refused |= FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
  return (attributes & refused) == 0;
}

}  // namespace platform
}  // namespace kestrel
