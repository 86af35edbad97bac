#ifndef KESTREL_PLATFORM_POSIX_SCREEN_CONSOLE_FONT_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_CONSOLE_FONT_H_

// A Linux virtual console keeps font positions in its cells, not characters: which
// character a position shows is for the loaded font's Unicode map to say. A font of
// 512 glyphs takes one bit of each cell's colours for the ninth bit of the position.

#include <stdint.h>

#include <map>
#include <vector>

namespace kestrel {
namespace platform {

// Where the ninth bit of a 512-glyph font's position lies, as VT_GETHIFONTMASK says.
enum class HighGlyphBit : uint16_t {
  kNone = 0,             // a font of 256 glyphs
  kFramebuffer = 0x100,  // below the colours, which move up one bit: no blinking
  kVgaText = 0x800,      // in place of the bright-foreground bit
};

struct UnicodeGlyph {
  char32_t unicode;
  uint16_t glyph;  // the font position, 0..511
};

struct ConsoleFont {
  std::vector<UnicodeGlyph> unicodeMap;  // as GIO_UNIMAP gives it
  HighGlyphBit highGlyphBit = HighGlyphBit::kNone;
};

// A cell of /dev/vcsaN, split into what the font draws and the colours it is drawn in
// (a CellAttribute).
struct FontCell {
  uint16_t glyph;
  uint8_t attribute;
};

FontCell fontCellOf(HighGlyphBit highGlyphBit, uint8_t characterByte, uint8_t attributeByte);

// The font's Unicode map, both ways.
class FontCharacters {
 public:
  explicit FontCharacters(const std::vector<UnicodeGlyph>& unicodeMap);

  // The position at which the console shows `unicode`: its own, else the console's
  // replacement (U+FFFD, else '?').
  uint16_t glyphShowing(char32_t unicode) const;

  // The code page 437 character a position shows: the lowest of its Unicode values that
  // the code page has ('?' when it has none). A font that draws two characters with
  // one glyph (Lat15's "┌" is also its "╔") gives the lower one.
  uint8_t cp437At(uint16_t glyph) const;

 private:
  std::map<char32_t, uint16_t> glyphOfUnicode_;
  std::vector<uint8_t> cp437OfGlyph_;
};

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_CONSOLE_FONT_H_
