/*
 * Runs the console against an in-memory screen and checks the text, colours and cursor it leaves
 * there. A test first calls takeOver, which labels the rows, keeps a copy of the image and hands
 * the screen to the console; it then writes or moves and compares the displayed image with that
 * copy. Because the labels differ, a row that now shows the label of a lower one tells how far the
 * screen has scrolled. The console's own cursor and the visible one are checked separately, as
 * they differ while a wrap is pending.
 */
#include "common/console.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/posix/screen/screen_image_file.h"
#include "platform/posix/testing/test_hooks.h"
#include "tests/support/screen_rows.h"
#include "tests/support/text_views.h"

namespace kestrel {
namespace {

using platform::rowHasColours;
using platform::rowText;
using platform::ScreenImage;

// Given to the console as its way to end on a break. No test asks for one, so a call is a failure,
// and abort() keeps the function from returning, as [[noreturn]] demands.
[[noreturn]] void failOnBreak(void*) {
  ADD_FAILURE() << "no break was requested";
  abort();
}

// A console over an in-memory screen whose every row says which it is.
class ConsoleTest : public ::testing::Test {
 protected:
  // The cursor is given from 1, as TextScreen counts it, while the image counts from 0; hence the
  // subtractions below.
  void takeOver(uint8_t rows, uint8_t columns, uint8_t cursorRow, uint8_t cursorColumn) {
    ScreenImage image = platform::blankScreenImage(rows, columns);
    for (uint8_t row = 0; row < rows; ++row) {
      std::string text = "row " + std::to_string(row + 1);
      for (size_t i = 0; i < text.size(); ++i) {
        image.at(row, static_cast<uint8_t>(i)).character = static_cast<uint8_t>(text[i]);
      }
    }
    image.cursorRow = static_cast<uint8_t>(cursorRow - 1);
    image.cursorColumn = static_cast<uint8_t>(cursorColumn - 1);
    before_ = image;
    platform::useScreenImageDisplayForTesting(image);
    console_ = takeOverConsole(ProgramEnd{failOnBreak, nullptr});
  }

  ScreenImage shown() const { return platform::displayedScreenForTesting(); }

  // Takes row and column from 1 and looks at the displayed image, not at console_.screen.
  void expectVisibleCursor(int row, int column) const {
    ScreenImage image = shown();
    EXPECT_EQ(image.cursorRow + 1, row);
    EXPECT_EQ(image.cursorColumn + 1, column);
  }

  // Has no values of its own until takeOver fills it, so takeOver comes first in each test.
  Console console_;
  ScreenImage before_;
};

TEST_F(ConsoleTest, TakesTheScreenOverUnchanged) {
  takeOver(25, 80, 12, 7);
  EXPECT_EQ(cursorRow(console_.screen), 12);
  EXPECT_EQ(console_.screen.cursorColumn, 7);
  EXPECT_EQ(console_.screen.attribute, 0x07);
  EXPECT_EQ(charAt(console_.screen, 11, 1).value, 'r');
  EXPECT_EQ(rowText(shown(), 3), rowText(before_, 3));
}

// A fills row 24 without a scroll and B fills row 25, leaving a wrap pending. C, D and the two
// blanks each carry out the wrap before them, and endLine scrolls once more: four scrolls, so A
// ends on row 20 and old row 5 on row 1.
TEST_F(ConsoleTest, FourFullRowsFromRow24LiftTheScreenFourRows) {
  takeOver(25, 80, 10, 1);
  ASSERT_EQ(moveTo(console_, 24, 1), FileError::kNone);
  ASSERT_EQ(setColors(console_, 15, 4), FileError::kNone);
  const std::string texts[4] = {std::string(80, 'A'), std::string(80, 'B'), std::string(80, 'C'),
                                std::string(80, 'D')};
  for (const std::string& text : texts) writeText(console_, view(text));
  // The colours change while D's wrap is still pending, so the row which that wrap scrolls in is
  // already filled with 0x0F and not with D's 0x4F.
  ASSERT_EQ(setColors(console_, 15, 0), FileError::kNone);
  writeText(console_, "  ");
  endLine(console_);

  ScreenImage image = shown();
  for (int row = 1; row <= 19; ++row)
    EXPECT_EQ(rowText(image, row), rowText(before_, row + 4)) << row;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(rowText(image, 20 + i), texts[i]);
    EXPECT_TRUE(rowHasColours(image, 20 + i, 0x4F)) << 20 + i;
  }
  for (int row = 24; row <= 25; ++row) {
    EXPECT_EQ(rowText(image, row), std::string(80, ' '));
    EXPECT_TRUE(rowHasColours(image, row, 0x0F)) << row;
  }
  EXPECT_EQ(cursorRow(console_.screen), 25);
  EXPECT_EQ(console_.screen.cursorColumn, 1);
  expectVisibleCursor(25, 1);
}

TEST_F(ConsoleTest, AFullBottomRowLeavesTheWrapPending) {
  takeOver(25, 80, 24, 1);
  writeText(console_, view(std::string(80, 'x')));
  EXPECT_EQ(cursorRow(console_.screen), 25);
  EXPECT_EQ(console_.screen.cursorColumn, 1);
  EXPECT_EQ(rowText(shown(), 1), rowText(before_, 1)) << "nothing scrolled";

  // Filling the bottom row does not scroll at once. Column 0 records the wrap still owed, while
  // the visible cursor is shown in column 1.
  writeText(console_, view(std::string(80, 'y')));
  EXPECT_EQ(cursorRow(console_.screen), 25);
  EXPECT_EQ(console_.screen.cursorColumn, 0) << "the wrap is pending";
  EXPECT_EQ(rowText(shown(), 1), rowText(before_, 1));
  expectVisibleCursor(25, 1);

  writeText(console_, "");  // nothing to write: the wrap stays pending
  EXPECT_EQ(console_.screen.cursorColumn, 0);
  EXPECT_EQ(rowText(shown(), 1), rowText(before_, 1));

  // The owed scroll happens now, before the glyph is placed: the y row moves up to 24 and z lands
  // in column 1 of row 25.
  writeText(console_, "z");
  ScreenImage image = shown();
  EXPECT_EQ(rowText(image, 1), rowText(before_, 2));
  EXPECT_EQ(rowText(image, 24), std::string(80, 'y'));
  EXPECT_EQ(rowText(image, 25), "z" + std::string(79, ' '));
  expectVisibleCursor(25, 2);
}

TEST_F(ConsoleTest, EndLineScrollsOnceOnTheBottomRowAndTwiceWithAPendingWrap) {
  takeOver(25, 80, 25, 5);
  endLine(console_);
  EXPECT_EQ(rowText(shown(), 1), rowText(before_, 2));
  expectVisibleCursor(25, 1);

  // The full row leaves a wrap pending, so endLine scrolls once for the wrap and once for the line
  // end. With the scroll above that makes three, and old row 4 is on top.
  writeText(console_, view(std::string(80, 'w')));
  endLine(console_);
  ScreenImage image = shown();
  EXPECT_EQ(rowText(image, 23), std::string(80, 'w'));
  EXPECT_EQ(rowText(image, 24), std::string(80, ' ')) << "an empty row under the text";
  EXPECT_EQ(rowText(image, 1), rowText(before_, 4));
}

// A text that is too long for the rest of its row but not for a whole row moves down undivided:
// from column 75 only 6 columns are left for 10 characters.
TEST_F(ConsoleTest, TextsThatDoNotFitStartANewLine) {
  takeOver(25, 80, 5, 75);
  writeText(console_, "0123456789");
  EXPECT_EQ(rowText(shown(), 5), rowText(before_, 5)) << "nothing on the old row";
  EXPECT_EQ(rowText(shown(), 6).substr(0, 10), "0123456789");
  expectVisibleCursor(6, 11);

  ASSERT_EQ(moveTo(console_, 10, 2), FileError::kNone);
  // Longer than a whole row, so it starts at the cursor and is split: 79 characters from column 2
  // of row 10, then 2 on row 11, where they cover the "ro" of its label.
  const std::string longer(81, 'L');
  writeText(console_, view(longer));
  ScreenImage image = shown();
  EXPECT_EQ(rowText(image, 10), "r" + std::string(79, 'L'));
  EXPECT_EQ(rowText(image, 11).substr(0, 6), "LLw 11");
  expectVisibleCursor(11, 3);

  ASSERT_EQ(moveTo(console_, 12, 71), FileError::kNone);
  writeText(console_, "exactly10!");  // ends in the last column: fits
  EXPECT_EQ(rowText(shown(), 12).substr(70), "exactly10!");
  expectVisibleCursor(13, 1);
}

// Foreground 14 on background 1 is attribute 0x1E; the row scrolled in takes it, though no text
// was written in it.
TEST_F(ConsoleTest, ScrollingFillsWithTheAttributeInForce) {
  takeOver(25, 80, 25, 1);
  ASSERT_EQ(setColors(console_, 14, 1), FileError::kNone);
  endLine(console_);
  ScreenImage image = shown();
  EXPECT_EQ(rowText(image, 25), std::string(80, ' '));
  EXPECT_TRUE(rowHasColours(image, 25, 0x1E));
}

TEST_F(ConsoleTest, ControlBytesAreGlyphs) {
  takeOver(25, 80, 3, 1);
  // The length 6 is given because the bytes end in a NUL, which would otherwise be taken for the
  // end of the string.
  const std::string controls = std::string("\x07\x09\x0A\x0D\x1B\x00", 6) + "x";
  writeText(console_, view(controls));
  EXPECT_EQ(rowText(shown(), 3).substr(0, 7), controls);
  expectVisibleCursor(3, 8);
}

TEST_F(ConsoleTest, MoveToStaysOnTheScreen) {
  takeOver(25, 80, 7, 3);
  // One step beyond each edge, and a negative row. A refused move must leave the cursor where it
  // was.
  const int16_t outside[][2] = {{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, 5}};
  for (const auto& position : outside) {
    EXPECT_EQ(moveTo(console_, position[0], position[1]), FileError::kArgumentOutOfRange);
    EXPECT_EQ(console_.screen.cursorRow, 7);
    EXPECT_EQ(console_.screen.cursorColumn, 3);
  }
  EXPECT_EQ(moveTo(console_, 25, 80), FileError::kNone);
  expectVisibleCursor(25, 80);
}

TEST_F(ConsoleTest, MoveToCancelsAPendingWrap) {
  takeOver(25, 80, 25, 1);
  writeText(console_, view(std::string(80, 'p')));
  ASSERT_EQ(moveTo(console_, 3, 3), FileError::kNone);
  // Were the wrap still pending, this write would scroll first. Instead q replaces the third
  // character of "row 3".
  writeText(console_, "q");
  EXPECT_EQ(rowText(shown(), 1), rowText(before_, 1)) << "nothing scrolled";
  EXPECT_EQ(rowText(shown(), 3).substr(0, 4), "roq ");
}

TEST_F(ConsoleTest, SetColors) {
  takeOver(25, 80, 1, 1);
  const struct {
    int16_t foreground, background;
    FileError result;
    uint8_t attribute;
  } cases[] = {
      {16, 0, FileError::kNone, 0x80},
      {15, 12, FileError::kNone, 0x4F},
      {15, 4, FileError::kNone, 0x4F},
      {31, 7, FileError::kNone, 0xFF},
      {32, 0, FileError::kArgumentOutOfRange, 0xFF},  // nothing changes
      {-1, 0, FileError::kArgumentOutOfRange, 0xFF},
      {2, 16, FileError::kArgumentOutOfRange, 0x72},  // the foreground stays in force
      {7, -1, FileError::kArgumentOutOfRange, 0x77},
      {15, 0, FileError::kNone, 0x0F},
  };
  // The cases share one console and depend on their order, as a refused call keeps what was in
  // force. After 0xFF, foreground 2 with background 16 takes the 2, drops the blink bit and keeps
  // background 7, giving 0x72. In the accepted case of background 12, 12 mod 8 is 4, hence 0x4F.
  for (const auto& c : cases) {
    EXPECT_EQ(setColors(console_, c.foreground, c.background), c.result);
    EXPECT_EQ(console_.screen.attribute, c.attribute) << c.foreground << "," << c.background;
  }
}

// With 40 columns, 45 characters are longer than a row: 40 fill row 24 and 5 go to row 25, leaving
// the last digit of its label. Column 41 is outside this screen, though an 80-column one would
// have it.
TEST_F(ConsoleTest, ANarrowScreenWrapsAtItsOwnWidth) {
  takeOver(25, 40, 24, 1);
  writeText(console_, view(std::string(45, 'n')));
  EXPECT_EQ(rowText(shown(), 24), std::string(40, 'n'));
  EXPECT_EQ(rowText(shown(), 25).substr(0, 6), "nnnnn5");
  EXPECT_EQ(charAt(console_.screen, 1, 41).error, FileError::kArgumentOutOfRange);
}

}  // namespace
}  // namespace kestrel
