#include "common/error_from_dos.h"

namespace kestrel {
namespace {

// Indexed by DOS error number 0 to 31.
constexpr FileError kCodeForDosError[32] = {
    FileError::kInternalError,        //  0 no error
    FileError::kPathFileAccessError,  //  1 invalid function
    FileError::kFileNotFound,         //  2 file not found
    FileError::kPathNotFound,         //  3 path not found
    FileError::kTooManyFiles,         //  4 too many open files
    FileError::kPathFileAccessError,  //  5 access denied
    FileError::kInternalError,        //  6 invalid handle
    FileError::kMemoryChainFailure,   //  7 memory control blocks destroyed
    FileError::kOutOfMemory,          //  8 insufficient memory
    FileError::kMemoryChainFailure,   //  9 invalid memory block address
    FileError::kMemoryChainFailure,   // 10 invalid environment
    FileError::kInternalError,        // 11 invalid format
    FileError::kInternalError,        // 12 invalid access code
    FileError::kInternalError,        // 13 invalid data
    FileError::kDeviceUnavailable,    // 14 reserved
    FileError::kDeviceUnavailable,    // 15 invalid drive
    FileError::kPathFileAccessError,  // 16 removing the current directory
    FileError::kRenameAcrossDisks,    // 17 not the same device
    FileError::kFileNotFound,         // 18 no more files
    FileError::kPermissionDenied,     // 19 disk write-protected
    FileError::kDeviceUnavailable,    // 20 unknown unit
    FileError::kDiskNotReady,         // 21 drive not ready
    FileError::kInternalError,        // 22 unknown command
    FileError::kDiskMediaError,       // 23 data error (CRC)
    FileError::kInternalError,        // 24 bad request structure length
    FileError::kDiskMediaError,       // 25 seek error
    FileError::kDiskMediaError,       // 26 unknown media type
    FileError::kDiskMediaError,       // 27 sector not found
    FileError::kOutOfPaper,           // 28 printer out of paper
    FileError::kDiskMediaError,       // 29 write fault
    FileError::kDiskMediaError,       // 30 read fault
    FileError::kDeviceIoError,        // 31 general failure
};

// Indexed by the low four bits of the critical-error code.
constexpr FileError kCodeForCriticalError[16] = {
    FileError::kPermissionDenied,   //  0 disk write-protected
    FileError::kDeviceUnavailable,  //  1 unknown unit
    FileError::kDiskNotReady,       //  2 drive not ready
    FileError::kInternalError,      //  3 unknown command
    FileError::kDiskMediaError,     //  4 data error (CRC)
    FileError::kInternalError,      //  5 bad request structure length
    FileError::kDiskMediaError,     //  6 seek error
    FileError::kDiskMediaError,     //  7 unknown media type
    FileError::kDiskMediaError,     //  8 sector not found
    FileError::kOutOfPaper,         //  9 printer out of paper
    FileError::kDiskMediaError,     // 10 write fault
    FileError::kDiskMediaError,     // 11 read fault
    FileError::kDeviceIoError,      // 12 general failure
    FileError::kInternalError,      // 13 not defined
    FileError::kInternalError,      // 14 not defined
    FileError::kInternalError,      // 15 not defined
};

}  // namespace

FileError fileErrorFor(platform::DosStatus status) {
  switch (status.kind) {
    case platform::DosStatus::kOk:
      return FileError::kNone;
    case platform::DosStatus::kCriticalError:
      return kCodeForCriticalError[status.number & 0x0F];
    case platform::DosStatus::kDosError:
      break;
  }
  if (status.number > 33) return FileError::kPathFileAccessError;
  if (status.number >= 32) return FileError::kPermissionDenied;  // sharing, lock violation
  return kCodeForDosError[status.number];
}

}  // namespace kestrel
