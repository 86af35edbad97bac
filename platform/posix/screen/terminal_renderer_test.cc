#include "platform/posix/screen/terminal_renderer.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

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

TEST(TerminalRendererTest, ShowsBellAndEscapeCellsAsAsciiLookAlikes) {
  TerminalRenderer renderer = rendererOn(25, 80, GlyphSet::kAscii);
  std::string out;
  const uint8_t codes[] = {0xC9, 0xCD, 0x07, 0x1B, 0xBB};
  for (uint8_t column = 0; column < sizeof codes; ++column) {
    renderer.drawCell(24, column, ScreenCell{codes[column], 0x4F}, &out);
  }
  EXPECT_EQ(out, "\x1b[?7l\x1b[25;1H\x1b[0;97;41m+=*<+");
}

TEST(TerminalRendererTest, PlacesTheCursorAnewAfterTheTerminalsLastColumn) {
  TerminalRenderer renderer = rendererOn(10, 40);
  std::string out;
  renderer.drawCell(24, 39, kRedA, &out);
  renderer.drawCell(24, 39, kRedB, &out);
  EXPECT_EQ(out, "\x1b[?7l\x1b[10;40H\x1b[0;97;41mA\x1b[10;40HB");
}

TEST(TerminalRendererTest, ScrollsTheTerminalAndPaintsTheNewRowInTheFillColours) {
  TerminalRenderer renderer = rendererOn(12, 6);
  std::string out;
  renderer.drawCell(24, 0, kRedA, &out);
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
  EXPECT_EQ(out, "");
  renderer.drawCell(13, 59, kRedA, &out);
  renderer.drawCell(24, 0, kRedB, &out);
  renderer.placeCursor(3, 70, &out);
  EXPECT_EQ(out, "\x1b[?7l\x1b[1;60H\x1b[0;97;41mA\x1b[12;1HB\x1b[1;60H");
}

TEST(TerminalRendererTest, PlacesAndHidesTheCursor) {
  TerminalRenderer renderer = rendererOn(30, 100);
  std::string out;
  renderer.hideCursor(&out);
  renderer.placeCursor(24, 0, &out);
  renderer.placeCursor(24, 0, &out);
  renderer.showCursor(&out);
  EXPECT_EQ(out, "\x1b[?7l\x1b[?25l\x1b[30;1H\x1b[?25h");
}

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

TEST(TerminalRendererTest, RingsARealBellAndLeavesAnUndrawnTerminalAlone) {
  TerminalRenderer renderer = rendererOn(30, 100);
  std::string out;
  renderer.ringBell(&out);
  renderer.finish(24, 0, &out);
  EXPECT_EQ(out, "\a");
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
