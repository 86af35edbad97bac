/*
 * Exercises the display functions against a screen image held in memory instead of a terminal. The
 * display is shared by the whole process, so each test first installs its own image with
 * useScreenImageDisplayForTesting, then acts through the display calls and checks the result
 * through displayCharAt or the image that displayedScreenForTesting gives. The last test runs the
 * console on top of the same display.
 */
#include <gtest/gtest.h>

#include "common/console.h"
#include "common/platform.h"
#include "platform/posix/testing/test_hooks.h"

namespace kestrel {
namespace platform {
namespace {

// Column 0 tells the rows apart by both character and attribute: row 2 holds 'c' in attribute 2.
// The cursor is set to row 1, column 2, so the image needs at least 2 rows and 3 columns.
ScreenImage numberedRows(uint8_t rows, uint8_t columns) {
  ScreenImage image = blankScreenImage(rows, columns);
  for (uint8_t row = 0; row < rows; ++row) {
    image.at(row, 0) = ScreenCell{static_cast<uint8_t>('a' + row), static_cast<uint8_t>(row)};
  }
  image.cursorRow = 1;
  image.cursorColumn = 2;
  return image;
}

TEST(InMemoryDisplayTest, StartsAsTheImageGiven) {
  useScreenImageDisplayForTesting(numberedRows(4, 6));
  const DisplayStart start = displayStart(ScreenUse::kReadAndWrite);
  EXPECT_EQ(start.rows, 4);
  EXPECT_EQ(start.columns, 6);
  EXPECT_EQ(start.page, 0);
  EXPECT_EQ(start.cursorRow, 1);
  EXPECT_EQ(start.cursorColumn, 2);
  EXPECT_EQ(displayCharAt(3, 0), 'd');
}

// The codes 0x1B and 0x00 must come back as plain cell contents, not act as an escape or an end of
// text. Attributes are checked in the image because displayCharAt gives the character alone.
TEST(InMemoryDisplayTest, ReadsBackTheCellsWritten) {
  useScreenImageDisplayForTesting(numberedRows(4, 6));
  displayWriteCell(3, 5, 0x1B, 0x4F);
  displayWriteCell(0, 0, 0x00, 0x80);
  EXPECT_EQ(displayCharAt(3, 5), 0x1B);
  EXPECT_EQ(displayCharAt(0, 0), 0x00);
  const ScreenImage shown = displayedScreenForTesting();
  EXPECT_EQ(shown.at(3, 5).attribute, 0x4F);
  EXPECT_EQ(shown.at(0, 0).attribute, 0x80);
}

// Row 0 must end up with the 'b' and attribute 1 that row 1 had, which shows that colours move
// along with characters. Only the new bottom row takes 0x4F.
TEST(InMemoryDisplayTest, ScrollsEveryRowUpAndFillsTheBottomInTheAttributeGiven) {
  useScreenImageDisplayForTesting(numberedRows(4, 6));
  displayScrollUp(0x4F);
  const ScreenImage shown = displayedScreenForTesting();
  EXPECT_EQ(shown.at(0, 0).character, 'b');
  EXPECT_EQ(shown.at(0, 0).attribute, 1);
  EXPECT_EQ(shown.at(2, 0).character, 'd');
  for (uint8_t column = 0; column < 6; ++column) {
    EXPECT_EQ(shown.at(3, column).character, ' ');
    EXPECT_EQ(shown.at(3, column).attribute, 0x4F);
  }
  EXPECT_EQ(shown.cursorRow, 1);  // a scroll leaves the visible cursor where it is
}

// displayHideCursor returns true only when it changes something: the second call in a row gives
// false, and after displayShowCursor it gives true again.
TEST(InMemoryDisplayTest, PlacesHidesAndShowsTheVisibleCursor) {
  useScreenImageDisplayForTesting(numberedRows(4, 6));
  displayPlaceCursor(3, 0);
  EXPECT_EQ(displayedScreenForTesting().cursorRow, 3);
  EXPECT_EQ(displayedScreenForTesting().cursorColumn, 0);
  EXPECT_TRUE(displayHideCursor());
  EXPECT_FALSE(displayHideCursor());
  EXPECT_FALSE(displayCursorShownForTesting());
  displayShowCursor();
  EXPECT_TRUE(displayCursorShownForTesting());
  EXPECT_TRUE(displayHideCursor());
}

// The exact count of 2 also requires that a newly installed display starts with no tones.
TEST(InMemoryDisplayTest, CountsTheTonesQueued) {
  useScreenImageDisplayForTesting(numberedRows(4, 6));
  EXPECT_TRUE(queueTone());
  EXPECT_TRUE(queueTone());
  EXPECT_EQ(tonesQueuedForTesting(), 2u);
}

// What the console tests rely on: each test starts from its own image, whatever the
// tests before it did to the display of the process.
TEST(InMemoryDisplayTest, CarriesTheConsoleAndStartsAnewForEachTest) {
  // This 'x' is written only to be lost: the blank image installed next must replace it, as the
  // check of row 5, column 5 shows.
  useScreenImageDisplayForTesting(numberedRows(25, 80));
  displayWriteCell(5, 5, 'x', 0x07);
  useScreenImageDisplayForTesting(blankScreenImage(25, 80));
  Console console = takeOverConsole(ProgramEnd{[](void*) {}, nullptr});
  // Console positions count from 1 and image positions from 0, so the blank image's top row is 1
  // here, and moveTo's row 25 is row 24 of the image.
  EXPECT_EQ(console.screen.cursorRow, 1);
  EXPECT_EQ(moveTo(console, 25, 1), FileError::kNone);
  // Exactly 80 characters fill the bottom row. Were the wrap done at once, the screen would scroll
  // and the last '9' would stand on row 23, not 24.
  writeText(console,
            "0123456789012345678901234567890123456789"
            "0123456789012345678901234567890123456789");
  const ScreenImage shown = displayedScreenForTesting();
  EXPECT_EQ(shown.at(5, 5).character, ' ');
  EXPECT_EQ(shown.at(24, 79).character, '9');
  // A wrap is pending: the visible cursor stands at the start of the bottom row.
  EXPECT_EQ(shown.cursorRow, 24);
  EXPECT_EQ(shown.cursorColumn, 0);
  EXPECT_TRUE(displayCursorShownForTesting());
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
