#include "common/error_from_dos.h"

namespace kestrel {
namespace {

// Indexed by DOS error number 0 to 31.
constexpr uint8_t kCodeForDosError[32] = {
    51, 75, 53, 76, 67, 75, 51, 241, 7,  241, 241, 51, 51, 51, 68, 68,
    75, 74, 53, 70, 68, 71, 51, 72,  51, 72,  72,  72, 27, 72, 72, 57,
};

// Indexed by the low four bits of the critical-error code.
constexpr uint8_t kCodeForCriticalError[16] = {
    70, 68, 71, 51, 72, 51, 72, 72, 72, 27, 72, 72, 57, 51, 51, 51,
};

}  // namespace

FileError fileErrorFor(platform::DosStatus status) {
  switch (status.kind) {
    case platform::DosStatus::kOk:
      return FileError::kNone;
    case platform::DosStatus::kCriticalError:
      return static_cast<FileError>(kCodeForCriticalError[status.number & 0x0F]);
    case platform::DosStatus::kDosError:
      break;
  }
  if (status.number > 33) return FileError::kPathFileAccessError;
  if (status.number >= 32) return FileError::kPermissionDenied;
  return static_cast<FileError>(kCodeForDosError[status.number]);
}

}  // namespace kestrel
