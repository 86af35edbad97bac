// The console under arbitrary sequences of moveTo, setColors, writeText and endLine on
// an in-memory screen. Input: rows, columns, cursor row and column, then steps of an op
// byte and its arguments. beep is left out: it waits on the clock.

#include <stddef.h>
#include <stdint.h>

#include "common/console.h"
#include "fuzz/fuzz_input.h"
#include "platform/posix/testing/test_hooks.h"

namespace kestrel {
namespace fuzz {
namespace {

// Plays one input against one Console: fuzzOneInput installs a start screen, takes the console
// over, and lets step pick an operation by op byte until the input is used up. The checks work out
// the expected result from the arguments and a copy of the state taken before the call. They
// compare it with the console's TextScreen, which counts from 1, with the displayed ScreenImage,
// which counts from 0, or with both. checkCursor runs after the takeover and again after each
// step, so the size and cursor rules must hold between operations.
constexpr uint8_t kMostRows = 64;

// Handed to takeOverConsole as the program's end, so merely being called counts as a failure. The
// argument is unused, which is why nullptr can go with it.
[[noreturn]] void noBreakComes(void*) { fail("no break is ever asked for"); }

// The order of the takeByte calls is the input format: swapping two gives stored inputs another
// meaning. Adding 1 after the modulo keeps both sizes above zero, which the cursor's modulo below
// relies on. Bytes 24 and 79 give 25 rows by 80 columns; a column byte of 255 gives 1 column.
platform::ScreenImage startingImage(FuzzInput& input) {
  uint8_t rows = static_cast<uint8_t>(1 + input.takeByte() % kMostRows);
  uint8_t columns = static_cast<uint8_t>(1 + input.takeByte() % 255);
  platform::ScreenImage image = platform::blankScreenImage(rows, columns);
  image.cursorRow = static_cast<uint8_t>(input.takeByte() % rows);
  image.cursorColumn = static_cast<uint8_t>(input.takeByte() % columns);
  return image;
}

void checkCursor(const Console& console, uint8_t rows, uint8_t columns) {
  const TextScreen& screen = console.screen;
  check(screen.rows == rows && screen.columns == columns, "the console's size stays");
  check(screen.cursorRow >= 1 && screen.cursorRow <= rows, "the cursor row is on the screen");
  check(screen.cursorColumn <= columns, "the cursor column is on the screen or 0");
  // Reads as an implication: if the column is 0, the row must be the bottom one. checkEndLine
  // builds on this when it expects two scrolls for a pending wrap.
  check(screen.cursorColumn != 0 || screen.cursorRow == rows,
        "a wrap is pending only on the bottom row");
  platform::ScreenImage shown = platform::displayedScreenForTesting();
  check(shown.rows == rows && shown.columns == columns, "the screen's size stays");
  check(shown.cells.size() == static_cast<size_t>(rows) * columns, "every cell is kept");
  check(shown.cursorRow < rows && shown.cursorColumn < columns, "the shown cursor is on it");
}

// The visible cursor is where the console's is; a pending wrap shows at column 1.
void checkShownCursor(const Console& console) {
  platform::ScreenImage shown = platform::displayedScreenForTesting();
  uint8_t column = console.screen.cursorColumn == 0 ? 1 : console.screen.cursorColumn;
  check(shown.cursorRow == console.screen.cursorRow - 1 && shown.cursorColumn == column - 1,
        "the visible cursor follows the console's");
}

// The last byte of a text stands just behind the cursor, in the console's colours.
void checkLastByte(const Console& console, uint8_t last) {
  const TextScreen& screen = console.screen;
  platform::ScreenImage shown = platform::displayedScreenForTesting();
  uint8_t row = static_cast<uint8_t>(screen.cursorRow - 1);
  uint8_t column;
  // With a wrap pending, the last byte filled the bottom right cell and nothing has scrolled yet.
  if (screen.cursorColumn == 0) {
    column = static_cast<uint8_t>(screen.columns - 1);
  } else if (screen.cursorColumn >= 2) {
    // Two off: one for the step back from the cursor, one for counting from 0. Cursor column 5
    // means the byte is in column 4, index 3.
    column = static_cast<uint8_t>(screen.cursorColumn - 2);
  } else {
    // Must come before the subtraction: row 0 less one would become 255 in a uint8_t.
    check(row >= 1, "a cursor at column 1 after text has wrapped down a row");
    row = static_cast<uint8_t>(row - 1);
    column = static_cast<uint8_t>(screen.columns - 1);
  }
  const platform::ScreenCell& cell = shown.at(row, column);
  check(cell.character == last && cell.attribute == screen.attribute,
        "the last byte written stands behind the cursor");
}

// Foreground first: a bad background still leaves the new foreground in force.
void checkColors(uint8_t before, int16_t foreground, int16_t background, FileError set,
                 uint8_t after) {
  bool foregroundFits = foreground >= 0 && foreground <= 31;
  bool backgroundFits = background >= 0 && background <= 15;
  check((set == FileError::kNone) == (foregroundFits && backgroundFits),
        "setColors fails exactly on a colour out of range");
  uint8_t expected = before;
  if (foregroundFits) {
    // Only the old background bits survive, so a foreground below 16 also clears blink. From 0x07,
    // foreground 20 gives 0x84; background 9 then gives 0x94.
    expected = static_cast<uint8_t>((expected & 0x70) | (foreground & 0x0F) |
                                    (foreground >= 16 ? 0x80 : 0));
    // Nested on purpose: after a bad foreground, even a valid background must not be applied.
    if (backgroundFits) {
      expected = static_cast<uint8_t>((expected & 0x8F) | ((background & 7) << 4));
    }
  }
  check(after == expected, "the attribute is blink, background mod 8 and foreground mod 16");
}

// Indexes b by the size of a, so both images must have the same dimensions.
bool sameCells(const platform::ScreenImage& a, const platform::ScreenImage& b) {
  for (size_t i = 0; i < a.cells.size(); ++i) {
    if (a.cells[i].character != b.cells[i].character ||
        a.cells[i].attribute != b.cells[i].attribute) {
      return false;
    }
  }
  return a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn;
}

// Not even a pending wrap is completed by an empty text.
void checkEmptyTextChangesNothing(Console& console) {
  TextScreen before = console.screen;
  platform::ScreenImage shown = platform::displayedScreenForTesting();
  writeText(console, TextView());
  check(console.screen.cursorRow == before.cursorRow &&
            console.screen.cursorColumn == before.cursorColumn,
        "an empty text leaves the cursor");
  check(sameCells(shown, platform::displayedScreenForTesting()), "an empty text scrolls nothing");
}

// Rows move up by `scrolls`; the rows that come in are blanks in the current colours.
void checkScrolled(const platform::ScreenImage& before, const platform::ScreenImage& after,
                   uint8_t scrolls, uint8_t attribute) {
  for (int row = 0; row < before.rows; ++row) {
    for (uint8_t column = 0; column < before.columns; ++column) {
      const platform::ScreenCell& cell = after.at(static_cast<uint8_t>(row), column);
      // With 25 rows and one scroll, row index 23 must hold what 24 held, and 24 must be blank.
      // Zero scrolls demands an unchanged screen; two scrolls on a one-row screen leave only
      // blanks.
      if (row + scrolls < before.rows) {
        const platform::ScreenCell& was = before.at(static_cast<uint8_t>(row + scrolls), column);
        check(cell.character == was.character && cell.attribute == was.attribute,
              "a scroll moves every row up");
      } else {
        check(cell.character == ' ' && cell.attribute == attribute,
              "a row scrolled in is blanks in the current colours");
      }
    }
  }
}

// A pending wrap is completed first: a line end then scrolls twice.
void checkEndLine(Console& console) {
  TextScreen before = console.screen;
  platform::ScreenImage shown = platform::displayedScreenForTesting();
  endLine(console);
  bool onBottom = before.cursorRow == before.rows;
  // Column 0 is tested first because a pending wrap is also on the bottom row and would otherwise
  // count as one scroll.
  uint8_t scrolls = before.cursorColumn == 0 ? 2 : onBottom ? 1 : 0;
  uint8_t row = onBottom ? before.rows : static_cast<uint8_t>(before.cursorRow + 1);
  check(console.screen.cursorRow == row && console.screen.cursorColumn == 1,
        "a line end goes to column 1 of the next row");
  checkScrolled(shown, platform::displayedScreenForTesting(), scrolls, before.attribute);
  checkShownCursor(console);
}

void step(Console& console, FuzzInput& input) {
  switch (input.takeByte() % 4) {
    case 0: {
      // The signed cast brings in negative positions: byte 0xFF becomes -1. It also caps moveTo at
      // 127, so columns beyond that are reached only from the start position or by writing.
      int16_t row = static_cast<int8_t>(input.takeByte());
      int16_t column = static_cast<int8_t>(input.takeByte());
      TextScreen before = console.screen;
      FileError moved = moveTo(console, row, column);
      bool inside = row >= 1 && row <= before.rows && column >= 1 && column <= before.columns;
      check((moved == FileError::kNone) == inside, "moveTo fails exactly off the screen");
      if (inside) {
        check(console.screen.cursorRow == row && console.screen.cursorColumn == column,
              "moveTo puts the cursor there");
        checkShownCursor(console);
      } else {
        check(console.screen.cursorRow == before.cursorRow &&
                  console.screen.cursorColumn == before.cursorColumn,
              "a failed moveTo leaves the cursor");
      }
      break;
    }
    case 1: {
      int16_t foreground = static_cast<int8_t>(input.takeByte());
      int16_t background = static_cast<int8_t>(input.takeByte());
      uint8_t before = console.screen.attribute;
      FileError set = setColors(console, foreground, background);
      checkColors(before, foreground, background, set, console.screen.attribute);
      break;
    }
    case 2: {
      TextView text = input.takeShortText();
      // Split off because an empty text has no last byte: length - 1 would wrap to 65535 in the
      // cast below.
      if (text.length == 0) {
        checkEmptyTextChangesNothing(console);
        break;
      }
      writeText(console, text);
      checkShownCursor(console);
      checkLastByte(console, text.at(static_cast<uint16_t>(text.length - 1)));
      break;
    }
    case 3:
      checkEndLine(console);
      break;
  }
}

}  // namespace

int fuzzOneInput(const uint8_t* data, size_t size) {
  FuzzInput input{data, size};
  platform::ScreenImage image = startingImage(input);
  uint8_t rows = image.rows;
  uint8_t columns = image.columns;
  // The image has to be in place before takeOverConsole, whose result is checked against this size
  // at once, before any step can disturb it.
  platform::useScreenImageDisplayForTesting(image);
  Console console = takeOverConsole(ProgramEnd{noBreakComes, nullptr});
  checkCursor(console, rows, columns);
  // Ends because each step takes at least its op byte.
  while (!input.empty()) {
    step(console, input);
    checkCursor(console, rows, columns);
  }
  check(platform::tonesQueuedForTesting() == 0, "no tone is queued");
  return 0;
}

}  // namespace fuzz
}  // namespace kestrel
