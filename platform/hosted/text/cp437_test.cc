/*
 * Checks the conversions between code page 437 and UTF-8 in both directions, over all 256 codes
 * and over chosen texts, including malformed UTF-8.
 */
#include "platform/hosted/text/cp437.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

using Cells = std::vector<uint8_t>;

TEST(Cp437Test, EveryCodeComesBackFromItsUtf8) {
  for (int code = 0; code < 256; ++code) {
    // Code 0 is the one exception, as it shares its blank with 0x20.
    const uint8_t expected = code == 0 ? 0x20 : static_cast<uint8_t>(code);
    EXPECT_EQ(utf8ToCp437Cells(cp437ToUtf8(static_cast<uint8_t>(code))), Cells{expected})
        << "code " << code;
  }
}

TEST(Cp437Test, ShowsThePcGlyphs) {
  const struct {
    uint8_t code;
    const char* utf8;
  } cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x0D, "♪"},      {0x1F, "▼"}, {0x41, "A"},
      {0x7F, "⌂"}, {0x82, "é"}, {0xBB, "╗"},      {0xC9, "╔"}, {0xCD, "═"},
      {0xE1, "ß"}, {0xFB, "√"}, {0xFF, "\u00A0"},
  };
  for (const auto& c : cases) {
    // The code is widened to int because a uint8_t would be printed as a character.
    EXPECT_EQ(cp437ToUtf8(c.code), c.utf8) << "code " << int{c.code};
  }
}

TEST(Cp437Test, DecodesTextIntoScreenCells) {
  // The stray continuation text is written as two literals, since "\x80b" would read the b as
  // another hex digit. A refused sequence costs one '?' a byte, so the surrogate's three bytes
  // give three.
  const struct {
    const char* name;
    std::string utf8;
    Cells cells;
  } cases[] = {
      {"box and accent", "╔═╗ é", {0xC9, 0xCD, 0xBB, 0x20, 0x82}},
      {"not on the page", "A€", {'A', '?'}},
      {"wide takes two cells", "中x", {'?', '?', 'x'}},
      {"combining mark takes none", "e\u0301!", {'e', '!'}},
      {"stray continuation",
       "a\x80"
       "b",
       {'a', '?', 'b'}},
      {"cut-off sequence", "\xE2\x95", {'?', '?'}},
      {"overlong slash", "\xC0\xAF", {'?', '?'}},
      {"surrogate", "\xED\xA0\x80", {'?', '?', '?'}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {'?', '?', '?', '?'}},
      {"not a lead byte", "\xFF", {'?'}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8ToCp437Cells(c.utf8), c.cells) << c.name;
  }
}

// The tab has no code here: 0x09 shows a circle, not U+0009.
TEST(Cp437Test, KnowsOnlyWhatThePageShows) {
  EXPECT_EQ(unicodeToCp437(U'╔'), 0xC9);
  EXPECT_EQ(unicodeToCp437(U' '), 0x20);
  EXPECT_EQ(unicodeToCp437(U'€'), std::nullopt);
  EXPECT_EQ(unicodeToCp437(U'\t'), std::nullopt);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
