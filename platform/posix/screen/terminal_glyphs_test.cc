/*
 * Checks the glyphs for the whole range of codes and the choice of glyph set. The glyph tests call
 * terminalGlyph directly, by loops over the 256 codes and by samples from the tables. The glyph
 * set tests pass names as text, so the locale of the machine that runs them does not matter.
 */
#include "platform/posix/screen/terminal_glyphs.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

TEST(TerminalGlyphTest, NoCodeReachesTheTerminalAsAControlCode) {
  for (GlyphSet glyphs : {GlyphSet::kUtf8, GlyphSet::kAscii}) {
    // An int counter, as a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int code = 0; code < 256; ++code) {
      const std::string glyph = terminalGlyph(static_cast<uint8_t>(code), glyphs);
      ASSERT_FALSE(glyph.empty()) << code;
      for (char byte : glyph) {
        // Where char is signed, the bytes of a UTF-8 sequence are negative and would fail the
        // comparison with 20h.
        const unsigned char value = static_cast<unsigned char>(byte);
        ASSERT_TRUE(value >= 0x20 && value != 0x7F) << "code " << code;
      }
    }
  }
}

TEST(TerminalGlyphTest, ShowsControlCodesAsTheirCodePageGlyphs) {
  EXPECT_EQ(terminalGlyph(0x1B, GlyphSet::kUtf8), "←");
  EXPECT_EQ(terminalGlyph(0x07, GlyphSet::kUtf8), "•");
  EXPECT_EQ(terminalGlyph(0x0D, GlyphSet::kUtf8), "♪");
  EXPECT_EQ(terminalGlyph(0x00, GlyphSet::kUtf8), " ");
  EXPECT_EQ(terminalGlyph(0xC9, GlyphSet::kUtf8), "╔");
  EXPECT_EQ(terminalGlyph('A', GlyphSet::kUtf8), "A");
}

// Samples both tables and the codes that bypass them: 1Bh is index 1Bh of the low table, 82h index
// 2 of the high one, while 7Fh has its own branch. E4h and 03h are gaps and become '?'.
TEST(TerminalGlyphTest, DrawsPlainAsciiWithLookAlikes) {
  const struct {
    uint8_t code;
    char shown;
  } kCases[] = {
      {'A', 'A'},  {'~', '~'},  {0xC4, '-'}, {0xCD, '='}, {0xB3, '|'}, {0xBA, '|'}, {0xC9, '+'},
      {0xBC, '+'}, {0xC5, '+'}, {0xDB, '#'}, {0xB1, '#'}, {0x82, 'e'}, {0x8E, 'A'}, {0x1B, '<'},
      {0x07, '*'}, {0x7F, '?'}, {0xE4, '?'}, {0x03, '?'}, {0x00, ' '}, {0xFF, ' '},
  };
  for (const auto& each : kCases) {
    EXPECT_EQ(terminalGlyph(each.code, GlyphSet::kAscii), std::string(1, each.shown))
        << std::hex << int{each.code};
  }
}

TEST(TerminalGlyphTest, EveryAsciiGlyphIsOneByte) {
  for (int code = 0; code < 256; ++code) {
    const std::string glyph = terminalGlyph(static_cast<uint8_t>(code), GlyphSet::kAscii);
    ASSERT_EQ(glyph.size(), 1u) << code;
    // Rules out DEL and anything above it, so no part of a UTF-8 sequence slips into the ASCII
    // set.
    ASSERT_LT(static_cast<unsigned char>(glyph[0]), 0x7F) << code;
  }
}

TEST(GlyphSetTest, RecognisesUtf8Names) {
  const struct {
    const char* name;
    bool utf8;
  } kCases[] = {
      {"UTF-8", true},
      {"utf8", true},
      {"en_US.UTF-8", true},
      {"C.utf8", true},
      {"de_DE.utf-8@euro", true},
      {"ANSI_X3.4-1968", false},
      {"ISO-8859-1", false},
      {"C", false},
      {"", false},
  };
  for (const auto& each : kCases) EXPECT_EQ(namesUtf8(each.name), each.utf8) << each.name;
}

TEST(GlyphSetTest, TheInstalledCodesetDecidesAndTheNameOnlyWithoutOne) {
  EXPECT_EQ(glyphSetFor("UTF-8", "C"), GlyphSet::kUtf8);
  // An installed character set that is not UTF-8 overrules a name that promises it.
  EXPECT_EQ(glyphSetFor("ANSI_X3.4-1968", "en_US.UTF-8"), GlyphSet::kAscii);
  EXPECT_EQ(glyphSetFor("", "en_US.UTF-8"), GlyphSet::kUtf8);
  EXPECT_EQ(glyphSetFor("", ""), GlyphSet::kAscii);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
