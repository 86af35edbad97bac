#ifndef KESTREL_TESTS_SUPPORT_DOS_STATUS_PRINTING_H_
#define KESTREL_TESTS_SUPPORT_DOS_STATUS_PRINTING_H_

// DosStatus in test expectations: compared, and printed by name.

#include <ostream>

#include "common/platform.h"

namespace kestrel {
namespace platform {

inline bool operator==(const DosStatus& a, const DosStatus& b) {
  return a.kind == b.kind && a.number == b.number;
}

inline void PrintTo(const DosStatus& status, std::ostream* out) {
  static const char* const kKinds[] = {"success", "dosError", "criticalError"};
  *out << kKinds[status.kind] << "(" << status.number << ")";
}

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_TESTS_SUPPORT_DOS_STATUS_PRINTING_H_
