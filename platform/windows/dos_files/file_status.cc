#include "platform/windows/dos_files/file_status.h"

namespace kestrel {
namespace platform {
namespace {

constexpr uint32_t kFirstCriticalError = 19;  // ERROR_WRITE_PROTECT
constexpr uint32_t kLastCriticalError = 31;   // ERROR_GEN_FAILURE
constexpr uint32_t kFirstOwnNumber = 90;      // Windows' own numbers start here
constexpr uint16_t kCriticalGeneralFailure = 12;

// Windows' own numbers that a DOS program could meet, as DOS says them.
constexpr uint32_t kErrorDiskFull = 112;     // no room for the directory entry
constexpr uint32_t kErrorInvalidName = 123;  // a character Windows refuses
constexpr uint32_t kErrorBadPathName = 161;
constexpr uint32_t kErrorFilenameTooLong = 206;
constexpr uint32_t kErrorDirectoryName = 267;    // a file where a folder should be
constexpr uint32_t kErrorCantAccessFile = 1920;  // a link that leads nowhere
constexpr uint32_t kErrorNotEnoughQuota = 1816;
constexpr uint32_t kErrorNoSystemResources = 1450;

}  // namespace

DosStatus statusForWindowsError(uint32_t error) {
  if (error == 0) return DosStatus::dosError(kDosAccessDenied);  // refused without a reason
  if (error >= kFirstCriticalError && error <= kLastCriticalError) {
    return DosStatus::criticalError(static_cast<uint16_t>(error - kFirstCriticalError));
  }
  if (error < kFirstOwnNumber) return DosStatus::dosError(static_cast<uint16_t>(error));
  switch (error) {
    case kErrorInvalidName:
    case kErrorBadPathName:
    case kErrorFilenameTooLong:
    case kErrorDirectoryName:
      return DosStatus::dosError(kDosPathNotFound);
    case kErrorDiskFull:
    case kErrorNotEnoughQuota:
    case kErrorCantAccessFile:
      return DosStatus::dosError(kDosAccessDenied);
    case kErrorNoSystemResources:
      return DosStatus::dosError(kDosTooManyOpenFiles);
    default:
      return DosStatus::criticalError(kCriticalGeneralFailure);
  }
}

bool isPlainDiskFile(DWORD fileType, DWORD attributes, bool forWriting) {
  if (fileType != FILE_TYPE_DISK) return false;
  DWORD refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
  if (forWriting) refused |= FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
  return (attributes & refused) == 0;
}

}  // namespace platform
}  // namespace kestrel
