#ifndef KESTREL_PLATFORM_POSIX_DOS_FILES_ERRNO_STATUS_H_
#define KESTREL_PLATFORM_POSIX_DOS_FILES_ERRNO_STATUS_H_

#include <errno.h>
#include <stdint.h>

#include "common/platform.h"

namespace kestrel {
namespace platform {

// Critical-error codes, as the handler would have been told them.
constexpr uint16_t kCriticalWriteProtect = 0;
constexpr uint16_t kCriticalGeneralFailure = 12;

// DOS tells a missing file (2) from a missing directory on the way to it (3).
enum class NamePart : uint8_t { kFile, kDirectory };

// What DOS would have answered for the failure a host call left in errno.
DosStatus statusForErrno(int error, NamePart part = NamePart::kFile);

// A signal arriving during a call is the host's business, never the program's.
template <typename Call>
auto retryInterrupted(Call call) -> decltype(call()) {
  decltype(call()) result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_DOS_FILES_ERRNO_STATUS_H_
