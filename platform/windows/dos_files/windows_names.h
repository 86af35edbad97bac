#ifndef KESTREL_PLATFORM_WINDOWS_DOS_FILES_WINDOWS_NAMES_H_
#define KESTREL_PLATFORM_WINDOWS_DOS_FILES_WINDOWS_NAMES_H_

// DOS names as Windows takes them: the same drive letters, the same separators, and
// names matched whatever their case by Windows itself. What differs is the alphabet
// (code page 437 here, UTF-16 there), the devices that Windows finds under any folder,
// and the length: a name goes to Windows whole, as a \\?\ name, which Windows takes up
// to 32,767 characters where a plain one stops at 259.

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {
namespace platform {

// The name in UTF-16; nothing for a name that holds a control byte, which no DOS file
// name does.
std::optional<std::wstring> windowsNameOf(std::string_view dosName);

// Whether Windows takes the name's last part for a device: CON, NUL, AUX, PRN,
// COM1 to COM9 or LPT1 to LPT9 (also with the superscript digits Windows counts among
// them), CONIN$ or CONOUT$, whatever their case, with or without an extension, with
// blanks before the dot.
bool namesDevice(std::string_view dosName);

// The characters of the longest \\?\ name Windows takes, the prefix included and its
// ending zero not.
constexpr size_t kLongestWindowsName = 32766;

// A full path (C:\DIR\NAME, \\SERVER\SHARE\NAME) as a \\?\ name, which Windows takes
// as it stands; a name in that form already stays as it is. Nothing when it would be
// longer than kLongestWindowsName.
std::optional<std::wstring> longWindowsNameOf(std::wstring_view fullPath);

// The name as Windows would take it from the current folder (GetFullPathNameW: the
// folder in front of a relative name, "." and ".." resolved), as a \\?\ name.
std::optional<std::wstring> fullWindowsNameOf(const std::wstring& name);

// The drive letter, upper case, of a \\?\ name on a drive ("\\?\D:\..."); 0 for one
// on a share or a device.
wchar_t driveLetterOf(std::wstring_view longName);

// The longest name that always fits in a \\?\ name with `currentFolder` (a full path)
// in front of it.
size_t longestNameIn(std::wstring_view currentFolder);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_DOS_FILES_WINDOWS_NAMES_H_
