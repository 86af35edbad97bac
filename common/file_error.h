#ifndef KESTREL_COMMON_FILE_ERROR_H_
#define KESTREL_COMMON_FILE_ERROR_H_

#include <stdint.h>

namespace kestrel {

// The numeric failure codes of both programs. kNone is the absence of a failure.
enum class [[nodiscard]] FileError : uint16_t {
  kNone = 0,
  kArgumentOutOfRange = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kTextTooLong = 15,
  kOutOfPaper = 27,
  kInternalError = 51,
  kBadFileNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kRenameAcrossDisks = 74,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
  kMemoryChainFailure = 241,
};

inline uint16_t codeOf(FileError error) { return static_cast<uint16_t>(error); }

// Codes from 241 up never reach a program's handler.
inline bool isFatal(FileError error) { return codeOf(error) >= 241; }

}  // namespace kestrel

#define RETURN_IF_FAILED(expr)                                  \
  do {                                                          \
    ::kestrel::FileError failure_ = (expr);                     \
    if (failure_ != ::kestrel::FileError::kNone) return failure_; \
  } while (0)

#endif  // KESTREL_COMMON_FILE_ERROR_H_
