#ifndef KESTREL_PLATFORM_WINDOWS_DOS_FILES_WINDOWS_NAMES_H_
#define KESTREL_PLATFORM_WINDOWS_DOS_FILES_WINDOWS_NAMES_H_

// DOS names as Windows takes them: the same drive letters, the same separators, and
// names matched whatever their case by Windows itself. What differs is the alphabet
// (code page 437 here, UTF-16 there) and the devices that Windows finds under any
// folder.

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

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_DOS_FILES_WINDOWS_NAMES_H_
