/*
 * Converts DOS names to the forms Windows takes and answers questions about them. windowsNameOf
 * decodes code page 437 to UTF-16, fullWindowsNameOf has Windows resolve a name against the
 * current folder, and longWindowsNameOf adds the prefix and enforces the length limit for both
 * full and ready-made names. namesDevice decodes the DOS bytes by itself and accepts control
 * bytes, so it does not depend on windowsNameOf having succeeded.
 */
#include "platform/windows/dos_files/windows_names.h"

#include <windows.h>

#include <vector>

#include "platform/hosted/text/cp437.h"

namespace kestrel {
namespace platform {
namespace {

bool isSeparator(char32_t character) {
  return character == '\\' || character == '/' || character == ':';
}

// Only a to z are raised, which is enough: the device names compared hold no other letters.
char32_t upperCase(char32_t character) {
  return character >= 'a' && character <= 'z' ? character - 'a' + 'A' : character;
}

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kSharePrefix = L"\\\\?\\UNC\\";

bool isLetter(wchar_t character) {
  return (character >= L'A' && character <= L'Z') || (character >= L'a' && character <= L'z');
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
  // A port is three letters and exactly one digit, so COM10 fails on its length and COM0 on its
  // digit.
  if (base.size() != 4 || !isDeviceDigit(base[3])) return false;
  const std::u32string port = base.substr(0, 3);
  return port == U"COM" || port == U"LPT";
}

// Only the part after the last separator counts, up to its first dot: "PRN  .LOG" leaves PRN once
// its blanks are cut. A colon separates too, so D:NUL is a device, while C:\NUL\X.LOG is judged by
// X alone.
bool namesDeviceIn(const std::u32string& name) {
  size_t start = name.size();
  while (start > 0 && !isSeparator(name[start - 1])) --start;
  std::u32string base;
  for (size_t at = start; at < name.size() && name[at] != '.'; ++at) base += upperCase(name[at]);
  while (!base.empty() && (base.back() == ' ' || base.back() == '\t')) base.pop_back();
  return isDeviceBase(base);
}

}  // namespace

std::optional<std::wstring> longWindowsNameOf(std::wstring_view fullPath) {
  std::wstring name;
  if (fullPath.substr(0, 4) == kLongPrefix || fullPath.substr(0, 4) == kDevicePrefix) {
    name = fullPath;
  } else if (fullPath.substr(0, 2) == L"\\\\") {
    // The share's two leading backslashes are dropped, since the prefix brings its own: \\SERVER\X
    // becomes \\?\UNC\SERVER\X.
    name = std::wstring(kSharePrefix) + std::wstring(fullPath.substr(2));
  } else {
    name = std::wstring(kLongPrefix) + std::wstring(fullPath);
  }
  if (name.size() > kLongestWindowsName) return std::nullopt;
  return name;
}

std::optional<std::wstring> fullWindowsNameOf(const std::wstring& name) {
  std::vector<wchar_t> full(kLongestWindowsName + 1);
  const DWORD length =
      GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  // Zero is a failure; a length at or past the buffer's size is the room GetFullPathNameW needed,
  // not the length of a stored name.
  if (length == 0 || length >= full.size()) return std::nullopt;
  return longWindowsNameOf(std::wstring_view(full.data(), length));
}

wchar_t driveLetterOf(std::wstring_view longName) {
  // Six characters are the least: the prefix's four, the letter and its colon. A share's name has
  // the U of UNC at index 4 but no colon after it, so it gives 0.
  if (longName.substr(0, 4) != kLongPrefix || longName.size() < 6) return 0;
  const wchar_t letter = longName[4];
  if (!isLetter(letter) || longName[5] != L':') return 0;
  return letter >= L'a' ? static_cast<wchar_t>(letter - L'a' + L'A') : letter;
}

size_t longestNameIn(std::wstring_view currentFolder) {
  // On a share the prefix takes the place of the leading "\\" and says UNC too.
  const size_t prefix =
      currentFolder.substr(0, 2) == L"\\\\" ? kSharePrefix.size() - 2 : kLongPrefix.size();
  const bool endsInSeparator = !currentFolder.empty() && currentFolder.back() == L'\\';
  const size_t inFront = prefix + currentFolder.size() + (endsInSeparator ? 0 : 1);
  // C:\BACKUP takes 4 + 9 + 1 = 14, leaving 32752. The comparison comes first because the unsigned
  // subtraction would wrap round for a longer folder.
  return inFront >= kLongestWindowsName ? 0 : kLongestWindowsName - inFront;
}

std::optional<std::wstring> windowsNameOf(std::string_view dosName) {
  std::wstring name;
  for (const char byte : dosName) {
    // Where char is signed, a byte such as 0x82 would be negative without the cast and be refused
    // as a control byte.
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
