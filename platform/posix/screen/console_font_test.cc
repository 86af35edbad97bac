/*
 * Checks how a virtual console's cell bytes become characters, in the order the code under test
 * takes them. fontCellOf first splits a cell into glyph and colours; FontCharacters then maps a
 * character to its glyph with glyphShowing, and a glyph back to a code page 437 code with cp437At.
 * The two directions are not exact inverses, since several characters can share one glyph, so each
 * has its own table of cases. The maps come from test support or are written out in the case.
 */
#include "platform/posix/screen/console_font.h"

#include <gtest/gtest.h>

#include "platform/hosted/text/cp437.h"
#include "tests/support/console_fonts.h"

namespace kestrel {
namespace platform {
namespace {

using testing::codePage437OrderMap;
using testing::lat15Fixed16Map;
using testing::uni2Fixed16Map;

// In VGA text the ninth bit is 0x08 of the attribute and is cleared once read: 0x4F gives glyph
// 0x114 and colours 0x47. On a framebuffer it is 0x01 and the colours shift down over it: 0x9F
// gives the same glyph and colours 0x4F, while 0x9E gives 0x4F with the ninth bit clear.
TEST(ConsoleFontTest, SplitsACellIntoGlyphAndColours) {
  const struct {
    const char* name;
    HighGlyphBit highGlyphBit;
    uint8_t characterByte, attributeByte;
    uint16_t glyph;
    uint8_t attribute;
  } cases[] = {
      {"256 glyphs: the byte is the glyph", HighGlyphBit::kNone, 0xDA, 0x4F, 0xDA, 0x4F},
      {"VGA text, upper glyphs: bright bit is the ninth bit", HighGlyphBit::kVgaText, 0x14, 0x4F,
       0x114, 0x47},
      {"VGA text, lower glyphs", HighGlyphBit::kVgaText, 0xDA, 0x47, 0xDA, 0x47},
      {"VGA text, blinking kept", HighGlyphBit::kVgaText, 0x20, 0xC7, 0x20, 0xC7},
      {"framebuffer, upper glyphs: colours one bit up", HighGlyphBit::kFramebuffer, 0x14, 0x9F,
       0x114, 0x4F},
      {"framebuffer, lower glyphs", HighGlyphBit::kFramebuffer, 0xDA, 0x9E, 0xDA, 0x4F},
      {"framebuffer, bright white on black", HighGlyphBit::kFramebuffer, 0x20, 0x1E, 0x20, 0x0F},
  };
  for (const auto& c : cases) {
    const FontCell cell = fontCellOf(c.highGlyphBit, c.characterByte, c.attributeByte);
    EXPECT_EQ(cell.glyph, c.glyph) << c.name;
    EXPECT_EQ(cell.attribute, c.attribute) << c.name;
  }
}

// The directions part at code 0: the character cp437ToUnicode gives for it is expected at position
// 0x20, yet position 0 still reads back as 0.
TEST(ConsoleFontTest, AFontInCodePage437OrderShowsEveryCodeInItsOwnPlace) {
  const FontCharacters font(codePage437OrderMap());
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    const uint8_t expected = code == 0 ? 0x20 : static_cast<uint8_t>(code);
    EXPECT_EQ(font.glyphShowing(cp437ToUnicode(static_cast<uint8_t>(code))), expected)
        << "code " << code;
    EXPECT_EQ(font.cp437At(static_cast<uint16_t>(code)), code) << "glyph " << code;
  }
}

// The last two cases fix the order of the fallbacks. A missing '▓' passes U+FFFD, also missing,
// and ends at '?', position 63. A missing 'x' is ASCII, so it takes its own position 120 before
// any replacement is tried.
TEST(ConsoleFontTest, ShowsACharacterWhereTheFontPutsIt) {
  const struct {
    const char* name;
    std::vector<UnicodeGlyph> map;
    char32_t character;
    uint16_t glyph;
  } cases[] = {
      {"code page 437 order: a stand-in", codePage437OrderMap(), U'À', 'A'},
      {"code page 437 order: the replacement for what it lacks", codePage437OrderMap(), U'€', 0xFE},
      {"Lat15: the box's corner", lat15Fixed16Map(), U'╔', 218},
      {"Lat15: the box's double line drawn single", lat15Fixed16Map(), U'═', 196},
      {"Lat15: an accent", lat15Fixed16Map(), U'é', 130},
      {"Lat15: the replacement for what it lacks", lat15Fixed16Map(), U'▓', 4},
      {"Uni2: above the first 256 glyphs", uni2Fixed16Map(), U'√', 276},
      {"Uni2: the box's corner", uni2Fixed16Map(), U'╔', 218},
      {"Uni2: the replacement for what it lacks", uni2Fixed16Map(), U'▓', 4},
      {"no replacement: '?'", {{U'╔', 218}, {U'?', 63}}, U'▓', 63},
      {"ASCII the map leaves out: its own place", {{U'╔', 218}}, U'x', 'x'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FontCharacters(c.map).glyphShowing(c.character), c.glyph) << c.name;
  }
}

// In Lat15 glyph 218 stands for both U+250C and U+2554, and the lower value decides, giving 0xDA.
// The '?' results come by two routes: glyph 5 keeps the table's initial value, while 600 lies past
// its 512 entries.
TEST(ConsoleFontTest, ReadsAGlyphAsTheCharacterItShows) {
  const struct {
    const char* name;
    std::vector<UnicodeGlyph> map;
    uint16_t glyph;
    uint8_t code;
  } cases[] = {
      {"code page 437 order: ß rather than its stand-in β", codePage437OrderMap(), 0xE1, 0xE1},
      {"Lat15: the lower of ┌ and ╔", lat15Fixed16Map(), 218, 0xDA},
      {"Lat15: the lower of ─ and ═", lat15Fixed16Map(), 196, 0xC4},
      {"Lat15: A, whichever alphabet", lat15Fixed16Map(), 65, 'A'},
      {"Lat15: the replacement glyph is a ♦", lat15Fixed16Map(), 4, 0x04},
      {"Lat15: a no-break space is a blank", lat15Fixed16Map(), 32, 0x20},
      {"Lat15: a glyph it has no character for", lat15Fixed16Map(), 5, '?'},
      {"Uni2: above the first 256 glyphs", uni2Fixed16Map(), 276, 0xFB},
      {"Uni2: Ω, whether ohm or omega", uni2Fixed16Map(), 263, 0xEA},
      {"Uni2: past its last glyph", uni2Fixed16Map(), 600, '?'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FontCharacters(c.map).cp437At(c.glyph), c.code) << c.name;
  }
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
