#ifndef KESTREL_COMMON_RESULT_H_
#define KESTREL_COMMON_RESULT_H_

#include "common/file_error.h"

namespace kestrel {

template <typename T> struct RemoveReference { typedef T Type; };
template <typename T> struct RemoveReference<T&> { typedef T Type; };
template <typename T> struct RemoveReference<T&&> { typedef T Type; };

// std::move, which the freestanding build cannot include.
template <typename T>
constexpr typename RemoveReference<T>::Type&& move(T&& value) noexcept {
  return static_cast<typename RemoveReference<T>::Type&&>(value);
}

// A value, or the code of the failure that kept it from being made.
template <typename T>
struct [[nodiscard]] Result {
  Result(FileError failure) : error(failure), value() {}  // NOLINT: implicit on purpose
  Result(T made) : error(FileError::kNone), value(move(made)) {}  // NOLINT
  bool ok() const { return error == FileError::kNone; }

  FileError error;
  T value;
};

}  // namespace kestrel

#define KESTREL_CONCAT_INNER_(a, b) a##b
#define KESTREL_CONCAT_(a, b) KESTREL_CONCAT_INNER_(a, b)
#define ASSIGN_OR_RETURN(lhs, expr) \
  ASSIGN_OR_RETURN_IMPL_(KESTREL_CONCAT_(result_, __LINE__), lhs, expr)
#define ASSIGN_OR_RETURN_IMPL_(result, lhs, expr) \
  auto result = (expr);                           \
  if (!result.ok()) return result.error;          \
  lhs = ::kestrel::move(result.value)

#endif  // KESTREL_COMMON_RESULT_H_
