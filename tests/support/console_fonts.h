#ifndef KESTREL_TESTS_SUPPORT_CONSOLE_FONTS_H_
#define KESTREL_TESTS_SUPPORT_CONSOLE_FONTS_H_

// Unicode maps as the console hands them out, for the tests of reading it back.

#include <string_view>
#include <vector>

#include "platform/hosted/text/cp437.h"
#include "platform/posix/screen/console_font.h"

namespace kestrel {
namespace platform {
namespace testing {

struct GlyphCharacters {
  uint16_t glyph;
  std::u32string_view characters;
};

inline std::vector<UnicodeGlyph> unicodeMapOf(const std::vector<GlyphCharacters>& glyphs) {
  std::vector<UnicodeGlyph> map;
  for (const GlyphCharacters& each : glyphs) {
    for (char32_t character : each.characters) map.push_back(UnicodeGlyph{character, each.glyph});
  }
  return map;
}

// The kernel's own map for a font in code page 437 order (the VGA's), with a few of its
// stand-ins: "À" drawn as "A", "β" as "ß", and U+FFFD as "■".
inline std::vector<UnicodeGlyph> codePage437OrderMap() {
  std::vector<UnicodeGlyph> map{{0x0000, 0x00}};
  for (int code = 1; code < 256; ++code) {
    map.push_back(
        UnicodeGlyph{cp437ToUnicode(static_cast<uint8_t>(code)), static_cast<uint16_t>(code)});
  }
  for (const UnicodeGlyph& standIn :
       {UnicodeGlyph{U'À', 'A'}, UnicodeGlyph{U'β', 0xE1}, UnicodeGlyph{0xFFFD, 0xFE}}) {
    map.push_back(standIn);
  }
  return map;
}

// The glyphs of console-setup's Lat15-Fixed16 (256 glyphs) and Uni2-Fixed16 (512) that
// show ASCII, the report's box and a few more: neither font has double box lines, and
// draws "╔" with its "┌"; neither has "▓", shown as the replacement "♦" (glyph 4).
inline std::vector<GlyphCharacters> glyphsOfBothFonts() {
  return {
      {4, U"♦◈\uFFFD"},
      {32, U" \u00A0\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u202F"},
      {65, U"A\u0410\u0391\u24B6"},
      {75, U"K\u041A\u039A\u212A\u24C0"},
      {130, U"é"},
      {156, U"£"},
      {176, U"░"},
      {177, U"▒"},
      {179, U"│┃╿╽╻╷╹╵╎╏┆┇┊┋║"},
      {191, U"┐┓┒┑╕╖╗╮"},
      {192, U"└┗┖┕╘╙╚╰"},
      {196, U"─━╾╼╺╶╸╴┄┅┈┉╌╍═"},
      {217, U"┘┛┚┙╛╜╝╯"},
      {218, U"┌┏┎┍╒╓╔╭"},
      {254, U"■▮"},
  };
}

inline std::vector<UnicodeGlyph> lat15Fixed16Map() {
  std::vector<UnicodeGlyph> map = unicodeMapOf(glyphsOfBothFonts());
  for (char32_t ascii = 0x21; ascii < 0x7F; ++ascii) {
    if (ascii == 'A' || ascii == 'K') continue;
    map.push_back(UnicodeGlyph{ascii, static_cast<uint16_t>(ascii)});
  }
  return map;
}

// Uni2-Fixed16 has, besides, Greek and symbols above glyph 255: "√" is its glyph 276.
inline std::vector<UnicodeGlyph> uni2Fixed16Map() {
  std::vector<UnicodeGlyph> map = lat15Fixed16Map();
  for (const UnicodeGlyph& upper :
       unicodeMapOf({{263, U"\u03A9\u2126"}, {272, U"₧"}, {276, U"√"}})) {
    map.push_back(upper);
  }
  return map;
}

}  // namespace testing
}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_TESTS_SUPPORT_CONSOLE_FONTS_H_
