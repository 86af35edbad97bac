/*
 * Converts text between UTF-8 and UTF-16 in two calls to Windows, the first to measure and the
 * second to fill; empty input or a failed measurement gives an empty string.
 */
#include "platform/windows/text/utf16.h"

#include <windows.h>

namespace kestrel {
namespace platform {

std::wstring wideOfUtf8(std::string_view utf8) {
  const int size = static_cast<int>(utf8.size());
  // The size is passed, so no terminator is counted: the two bytes of é give a length of 1.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string utf8Of(std::wstring_view wide) {
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
  }
  return bytes;
}

}  // namespace platform
}  // namespace kestrel
