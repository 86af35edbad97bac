#ifndef KESTREL_TESTS_SUPPORT_TEXT_VIEWS_H_
#define KESTREL_TESTS_SUPPORT_TEXT_VIEWS_H_

// Texts of the core as std::strings and back, for test expectations.

#include <stdint.h>

#include <string>

#include "common/text.h"

namespace kestrel {

inline std::string str(TextView view) { return std::string(view.data, view.length); }

inline TextView view(const std::string& s) {
  return TextView(s.data(), static_cast<uint16_t>(s.size()));
}

}  // namespace kestrel

#endif  // KESTREL_TESTS_SUPPORT_TEXT_VIEWS_H_
