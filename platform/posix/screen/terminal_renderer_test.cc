/*
 * Compares the exact bytes TerminalRenderer appends, and checks the colour and glyph functions it
 * draws with. The renderer remembers the pen, the cursor position and whether autowrap is off, and
 * sends only what changes them, so the expected strings depend on the order of the calls before.
 * Some tests clear the output midway to look at the later bytes alone; the renderer's memory
 * stays. The colour and glyph tests below need no renderer.
 */
#include "platform/posix/screen/terminal_renderer.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {

namespace {

// Attribute 4Fh is background 4, the PC's red, under foreground 15, bright white: 41 and 97 in
// ANSI.
constexpr ScreenCell kRedA{'A', 0x4F};
constexpr ScreenCell kRedB{'B', 0x4F};

// On a 30 x 100 terminal the stand-in's row 0 is the terminal's row 6.
TerminalRenderer rendererOn(unsigned rows, unsigned columns, GlyphSet glyphs = GlyphSet::kUtf8) {
  return TerminalRenderer(windowOnTerminal(rows, columns), glyphs);
}

TEST(TerminalRendererTest, DrawsACellInTheWindowWithAutowrapOff) {
  TerminalRenderer renderer = rendererOn(30, 100);
  std::string out;
  renderer.drawCell(0, 0, kRedA, &out);
  EXPECT_EQ(out, "\x1b[?7l\x1b[6;1H\x1b[0;97;41mA");
}

// B follows A with neither move nor colours, C changes only the colours, and D on another row
// needs only a move. Row 10 becomes 10 + 5 + 1 = 16.
TEST(TerminalRendererTest, RunsOnAlongARowWithoutRepeatingItself) {
  TerminalRenderer renderer = rendererOn(30, 100);
  std::string out;
  renderer.drawCell(24, 3, kRedA, &out);
  renderer.drawCell(24, 4, kRedB, &out);
  renderer.drawCell(24, 5, ScreenCell{'C', 0x07}, &out);
  renderer.drawCell(10, 0, ScreenCell{'D', 0x07}, &out);
  EXPECT_EQ(out, "\x1b[?7l\x1b[30;4H\x1b[0;97;41mAB\x1b[0;39;49mC\x1b[16;1HD");
}

TEST(TerminalRendererTest, ShowsBellAndEscapeCellsAsGlyphs) {
  TerminalRenderer renderer = rendererOn(25, 80);
  std::string out;
  renderer.drawCell(0, 0, ScreenCell{0x07, 0x07}, &out);
  renderer.drawCell(0, 1, ScreenCell{0x1B, 0x07}, &out);
  renderer.drawCell(0, 2, ScreenCell{'x', 0x07}, &out);
  // After a glyph outside ASCII the cursor is placed anew: the terminal may have drawn
  // it two columns wide.
  EXPECT_EQ(out, "\x1b[?7l\x1b[1;1H\x1b[0;39;49m•\x1b[1;2H←\x1b[1;3Hx");
}

// A look-alike is one byte, so the renderer counts the column itself and the five cells need a
// single move.
TEST(TerminalRendererTest, ShowsBellAndEscapeCellsAsAsciiLookAlikes) {
  TerminalRenderer renderer = rendererOn(25, 80, GlyphSet::kAscii);
  std::string out;
  const uint8_t codes[] = {0xC9, 0xCD, 0x07, 0x1B, 0xBB};
  // The codes are single bytes, so sizeof is also their number.
  for (uint8_t column = 0; column < sizeof codes; ++column) {
    renderer.drawCell(24, column, ScreenCell{codes[column], 0x4F}, &out);
  }
  EXPECT_EQ(out, "\x1b[?7l\x1b[25;1H\x1b[0;97;41m+=*<+");
}

// Row 24, column 39 is the last cell of a 10 x 40 terminal. With autowrap off the cursor does not
// move on from there, so the renderer forgets the position and sends it again even for the same
// cell.
TEST(TerminalRendererTest, PlacesTheCursorAnewAfterTheTerminalsLastColumn) {
  TerminalRenderer renderer = rendererOn(10, 40);
  std::string out;
  renderer.drawCell(24, 39, kRedA, &out);
  renderer.drawCell(24, 39, kRedB, &out);
  EXPECT_EQ(out, "\x1b[?7l\x1b[10;40H\x1b[0;97;41mA\x1b[10;40HB");
}

// The reset comes before the line feed so that the row scrolled in is blank in the terminal's own
// colours. The line feed leaves the column unknown, hence the second move to 12;1. Of the 80
// blanks painted in 1Eh, yellow on blue, a terminal six columns wide gets six.
TEST(TerminalRendererTest, ScrollsTheTerminalAndPaintsTheNewRowInTheFillColours) {
  TerminalRenderer renderer = rendererOn(12, 6);
  std::string out;
  renderer.drawCell(24, 0, kRedA, &out);
  // Autowrap is already off from the first cell, so it does not show up again below.
  out.clear();
  renderer.scrollUp(0x1E, &out);
  EXPECT_EQ(out, "\x1b[0m\x1b[12;1H\n\x1b[12;1H\x1b[0;93;44m      ");
}

// On 12 x 60 the terminal shows the stand-in's rows 14 to 25 (from 1), columns 1 to 60.
TEST(TerminalRendererTest, DrawsOnlyWhatASmallTerminalShows) {
  TerminalRenderer renderer = rendererOn(12, 60);
  std::string out;
  renderer.drawCell(12, 0, kRedA, &out);
  renderer.drawCell(24, 60, kRedA, &out);
  // Row 12 lies just above the window and column 60 just right of it. drawCell returns before it
  // turns autowrap off, so not even that is sent.
  EXPECT_EQ(out, "");
  renderer.drawCell(13, 59, kRedA, &out);
  renderer.drawCell(24, 0, kRedB, &out);
  // The cursor must be somewhere, so row 3, column 70 is moved to the nearest cell shown, the top
  // right corner.
  renderer.placeCursor(3, 70, &out);
  EXPECT_EQ(out, "\x1b[?7l\x1b[1;60H\x1b[0;97;41mA\x1b[12;1HB\x1b[1;60H");
}

TEST(TerminalRendererTest, PlacesAndHidesTheCursor) {
  TerminalRenderer renderer = rendererOn(30, 100);
  std::string out;
  renderer.hideCursor(&out);
  renderer.placeCursor(24, 0, &out);
  // Sends nothing: the cursor is already there, and hiding it did not change its position.
  renderer.placeCursor(24, 0, &out);
  renderer.showCursor(&out);
  EXPECT_EQ(out, "\x1b[?7l\x1b[?25l\x1b[30;1H\x1b[?25h");
}

// The second finish is silent because the first one marks the drawing as over.
TEST(TerminalRendererTest, HandsTheTerminalBackWithItsOwnColoursAndAutowrap) {
  TerminalRenderer renderer = rendererOn(30, 100);
  std::string out;
  renderer.drawCell(3, 3, kRedA, &out);
  out.clear();
  renderer.finish(24, 0, &out);
  EXPECT_EQ(out, "\x1b[0m\x1b[?7h\x1b[30;1H\x1b[?25h");
  out.clear();
  renderer.finish(24, 0, &out);
  EXPECT_EQ(out, "");
}

// The bell does not count as drawing: it leaves autowrap alone, and so finish has nothing to
// restore.
TEST(TerminalRendererTest, RingsARealBellAndLeavesAnUndrawnTerminalAlone) {
  TerminalRenderer renderer = rendererOn(30, 100);
  std::string out;
  renderer.ringBell(&out);
  renderer.finish(24, 0, &out);
  EXPECT_EQ(out, "\a");
}

}  // namespace

// ---- Colours --------------------------------------------------------------------

namespace {

TEST(GraphicRenditionTest, MapsEachPcColourToItsAnsiColour) {
  // PC order: black, blue, green, cyan, red, magenta, brown, light grey, then bright.
  // Black as a background is the terminal's own (49); light grey on it its own pen (39).
  const int kForeground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  const int kBackground[8] = {49, 44, 42, 46, 41, 45, 43, 47};
  for (int foreground = 0; foreground < 16; ++foreground) {
    for (int background = 0; background < 8; ++background) {
      // Backgrounds stop at 7, so bit 7, the blink bit, stays clear and no ";5" is expected.
      const uint8_t attribute = static_cast<uint8_t>(background << 4 | foreground);
      // Only 07h gets the terminal's own pen; light grey on blue, 17h, keeps 37.
      const int ansiForeground = attribute == 0x07 ? 39 : kForeground[foreground];
      EXPECT_EQ(graphicRenditionFor(attribute), "\x1b[0;" + std::to_string(ansiForeground) + ";" +
                                                    std::to_string(kBackground[background]) + "m")
          << std::hex << int{attribute};
    }
  }
}

// Blinking must not disturb the colours: 87h is still light grey on black and keeps 39 and 49, and
// CFh is 4Fh with the blink bit added.
TEST(GraphicRenditionTest, ShowsTheBlinkBitAsBlinking) {
  EXPECT_EQ(graphicRenditionFor(0x80), "\x1b[0;30;49;5m");
  EXPECT_EQ(graphicRenditionFor(0x87), "\x1b[0;39;49;5m");
  EXPECT_EQ(graphicRenditionFor(0xCF), "\x1b[0;97;41;5m");
}

}  // namespace

// ---- Glyphs ---------------------------------------------------------------------

namespace {

TEST(TerminalGlyphTest, NoCodeReachesTheTerminalAsAControlCode) {
  for (GlyphSet glyphs : {GlyphSet::kUtf8, GlyphSet::kAscii}) {
    for (int code = 0; code < 256; ++code) {
      const std::string glyph = terminalGlyph(static_cast<uint8_t>(code), glyphs);
      ASSERT_FALSE(glyph.empty()) << code;
      for (char byte : glyph) {
        // Unsigned, so that UTF-8 bytes from 80h up pass as large values and not as negative ones.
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
    // drawCell takes a size of one to mean that the cursor moves on by one column.
    ASSERT_EQ(glyph.size(), 1u) << code;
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

// The name counts only when the character set is empty. With both empty nothing names UTF-8, and
// ASCII is the fallback.
TEST(GlyphSetTest, TheInstalledCodesetDecidesAndTheNameOnlyWithoutOne) {
  EXPECT_EQ(glyphSetFor("UTF-8", "C"), GlyphSet::kUtf8);
  EXPECT_EQ(glyphSetFor("ANSI_X3.4-1968", "en_US.UTF-8"), GlyphSet::kAscii);
  EXPECT_EQ(glyphSetFor("", "en_US.UTF-8"), GlyphSet::kUtf8);
  EXPECT_EQ(glyphSetFor("", ""), GlyphSet::kAscii);
}

}  // namespace

}  // namespace platform
}  // namespace kestrel
