#include "platform/windows/dos_files/windows_names.h"

#include "platform/hosted/cp437.h"

namespace kestrel {
namespace platform {
namespace {

bool isSeparator(char32_t character) {
  return character == '\\' || character == '/' || character == ':';
}

char32_t upperCase(char32_t character) {
  return character >= 'a' && character <= 'z' ? character - 'a' + 'A' : character;
}

bool isDeviceDigit(char32_t character) {
  // Windows also takes superscript one, two and three for the port's number.
  return (character >= '1' && character <= '9') || character == 0xB9 || character == 0xB2 ||
         character == 0xB3;
}

// `base` is the last part up to its first dot, upper case, trailing blanks left off.
bool isDeviceBase(const std::u32string& base) {
  static const char* const kDevices[] = {"CON", "NUL", "AUX", "PRN", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices) {
    if (base == std::u32string(device, device + std::char_traits<char>::length(device))) {
      return true;
    }
  }
  if (base.size() != 4 || !isDeviceDigit(base[3])) return false;
  const std::u32string port = base.substr(0, 3);
  return port == U"COM" || port == U"LPT";
}

bool namesDeviceIn(const std::u32string& name) {
  size_t start = name.size();
  while (start > 0 && !isSeparator(name[start - 1])) --start;
  std::u32string base;
  for (size_t at = start; at < name.size() && name[at] != '.'; ++at) base += upperCase(name[at]);
  while (!base.empty() && (base.back() == ' ' || base.back() == '\t')) base.pop_back();
  return isDeviceBase(base);
}

}  // namespace

std::optional<std::wstring> windowsNameOf(std::string_view dosName) {
  std::wstring name;
  for (const char byte : dosName) {
    const uint8_t code = static_cast<uint8_t>(byte);
    if (code < 0x20 || code == 0x7F) return std::nullopt;
    name += static_cast<wchar_t>(cp437ToUnicode(code));
  }
  return name;
}

bool namesDevice(std::string_view dosName) {
  std::u32string name;
  for (const char byte : dosName) name += cp437ToUnicode(static_cast<uint8_t>(byte));
  return namesDeviceIn(name);
}

}  // namespace platform
}  // namespace kestrel
