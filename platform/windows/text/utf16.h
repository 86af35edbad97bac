#ifndef KESTREL_PLATFORM_WINDOWS_TEXT_UTF16_H_
#define KESTREL_PLATFORM_WINDOWS_TEXT_UTF16_H_

// The shared half's text is UTF-8; Windows' calls take and give UTF-16. A sequence
// that is not valid in one becomes U+FFFD in the other, as Windows converts it.

#include <string>
#include <string_view>

namespace kestrel {
namespace platform {

std::wstring wideOfUtf8(std::string_view utf8);
std::string utf8Of(std::wstring_view wide);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_TEXT_UTF16_H_
