/*
 * Checks the plain-text transcript of a screen: which rows are printed, how blanks are trimmed and
 * how code page 437 glyphs come out in UTF-8. Each test writes codes straight into the cells of a
 * blank screen and compares the whole text.
 */
#include "platform/hosted/screen/screen_image.h"

#include <string_view>

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

// Does not wrap at the right edge, so the codes must fit on the row.
void put(ScreenImage* screen, uint8_t row, uint8_t column, std::string_view codes) {
  for (char code : codes) screen->at(row, column++).character = static_cast<uint8_t>(code);
}

TEST(TranscriptTest, IsEmptyForABlankScreen) {
  ScreenImage screen = blankScreenImage(25, 80);
  // The explicit length keeps the zero bytes, at which a view made from the bare literal would
  // end.
  put(&screen, 3, 0, std::string_view("\0\0 ", 3));
  screen.at(10, 5).attribute = 0x4F;  // colour alone shows no text
  EXPECT_EQ(transcriptOf(screen), "");
}

TEST(TranscriptTest, PrintsTheRowsFromTheFirstToTheLastWithText) {
  ScreenImage screen = blankScreenImage(25, 80);
  put(&screen, 19, 0, "\xC9\xCD KESTREL Report \xCD\xBB");
  put(&screen, 21, 2, "All error log files are empty.   ");
  // Column 79 is the last of 80, so the 79 blanks before the glyph must survive the trimming.
  put(&screen, 22, 79, "\x07");
  EXPECT_EQ(transcriptOf(screen),
            "╔═ KESTREL Report ═╗\n"
            "\n"
            "  All error log files are empty.\n"
            "                                                                               •\n");
}

TEST(TranscriptTest, TakesTheTopAndBottomRowsToo) {
  ScreenImage screen = blankScreenImage(3, 4);
  put(&screen, 0, 0, "a");
  put(&screen, 2, 3, "\x1b");
  EXPECT_EQ(transcriptOf(screen), "a\n\n   ←\n");
}

}  // namespace

}  // namespace platform
}  // namespace kestrel
