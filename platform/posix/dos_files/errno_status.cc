#include "platform/posix/dos_files/errno_status.h"

namespace kestrel {
namespace platform {

DosStatus statusForErrno(int error, NamePart part) {
  switch (error) {
    case ENOENT:
      return DosStatus::dosError(part == NamePart::kFile ? kDosFileNotFound : kDosPathNotFound);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return DosStatus::dosError(kDosPathNotFound);
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENXIO:    // a FIFO nobody reads, a socket
    case ETXTBSY:  // a program that is running
    case ENOSPC:   // no room for the directory entry: DOS says this of a full directory
    case EDQUOT:
      return DosStatus::dosError(kDosAccessDenied);
    case EMFILE:
    case ENFILE:
      return DosStatus::dosError(kDosTooManyOpenFiles);
    case ENOMEM:
      return DosStatus::dosError(kDosInsufficientMemory);
    case EBADF:
      return DosStatus::dosError(kDosInvalidHandle);
    case EINVAL:
      return DosStatus::dosError(kDosInvalidFunction);
    case EROFS:
      return DosStatus::criticalError(kCriticalWriteProtect);
    default:  // EIO, and whatever else the host can think of
      return DosStatus::criticalError(kCriticalGeneralFailure);
  }
}

}  // namespace platform
}  // namespace kestrel
