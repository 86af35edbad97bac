#ifndef KESTREL_COMMON_FAILURE_H_
#define KESTREL_COMMON_FAILURE_H_

// Failures travel as codes in return values: a FileError alone, or a Result that
// carries a value when there was none.

#include <stdint.h>

namespace kestrel {

// The numeric failure codes of both programs. kNone is the absence of a failure. The
// numbers are the programs' own output, not internals: a failure that is shown is shown
// as "Error N", and the hosts' outcome tells N too, so each number stays as written.
// (Left as it stands: the formatter takes the attribute for the start of the list.)
// clang-format off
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
// clang-format on

inline uint16_t codeOf(FileError error) { return static_cast<uint16_t>(error); }

// Codes from 241 up never reach a program's handler.
inline bool isFatal(FileError error) { return codeOf(error) >= 241; }

template <typename T>
struct RemoveReference {
  typedef T Type;
};
template <typename T>
struct RemoveReference<T&> {
  typedef T Type;
};
template <typename T>
struct RemoveReference<T&&> {
  typedef T Type;
};

// std::move, which the freestanding build cannot include.
template <typename T>
constexpr typename RemoveReference<T>::Type&& move(T&& value) noexcept {
  return static_cast<typename RemoveReference<T>::Type&&>(value);
}

// A value, or the code of the failure that kept it from being made.
template <typename T>
struct [[nodiscard]] Result {
  Result(FileError failure) : error(failure), value() {}          // NOLINT: implicit on purpose
  Result(T made) : error(FileError::kNone), value(move(made)) {}  // NOLINT
  bool ok() const { return error == FileError::kNone; }

  FileError error;
  T value;
};

// The overflow of a store is not raised where it happens: it waits here and is
// reported in place of the next failure the program raises.
struct HeldFailure {
  FileError code;

  // The code to hand to the program's handler for `raised`; clears what was held.
  FileError report(FileError raised) {
    if (raised == FileError::kNone) return raised;
    FileError reported = code == FileError::kNone ? raised : code;
    code = FileError::kNone;
    return reported;
  }
};

}  // namespace kestrel

#define RETURN_IF_FAILED(expr)                                    \
  do {                                                            \
    ::kestrel::FileError failure_ = (expr);                       \
    if (failure_ != ::kestrel::FileError::kNone) return failure_; \
  } while (0)

#define KESTREL_CONCAT_INNER_(a, b) a##b
#define KESTREL_CONCAT_(a, b) KESTREL_CONCAT_INNER_(a, b)
#define ASSIGN_OR_RETURN(lhs, expr) \
  ASSIGN_OR_RETURN_IMPL_(KESTREL_CONCAT_(result_, __LINE__), lhs, expr)
#define ASSIGN_OR_RETURN_IMPL_(result, lhs, expr) \
  auto result = (expr);                           \
  if (!result.ok()) return result.error;          \
  lhs = ::kestrel::move(result.value)

#endif  // KESTREL_COMMON_FAILURE_H_
