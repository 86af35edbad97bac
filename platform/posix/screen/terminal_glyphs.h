#ifndef KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_GLYPHS_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_GLYPHS_H_

#include <stdint.h>

#include <string>
#include <string_view>

#include "platform/posix/screen/environment.h"

namespace kestrel {
namespace platform {

enum class GlyphSet : uint8_t {
  kUtf8,   // the code page's own glyphs
  kAscii,  // look-alikes: '+', '-', '|', '=' for the box lines, '?' where there are none
};

// What a terminal is sent to show code page 437 `code`. Never a control code: every
// code is a glyph, ESC and BEL included.
std::string terminalGlyph(uint8_t code, GlyphSet glyphs);

// "UTF-8", "utf8", "en_US.UTF-8" and the like.
bool namesUtf8(std::string_view codesetOrLocale);

// `installedCodeset` is nl_langinfo(CODESET) under the process's locale, empty when
// that locale is not installed; then the locale's name (LC_ALL, LC_CTYPE or LANG)
// decides, as the terminal was most likely set up by the same name.
GlyphSet glyphSetFor(std::string_view installedCodeset, std::string_view localeName);

// glyphSetFor the process's own locale; `variables` are its environment.
GlyphSet glyphSetOfLocale(const EnvironmentVariables& variables);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_GLYPHS_H_
