/*
 * Keeps a cursor and attribute of its own and turns text into single-cell writes, scrolls and
 * cursor moves on the platform display. Positions here count from 1 and are lowered by 1 when
 * passed to the platform. A column of 0 marks a full bottom row whose scroll is put off, so code
 * that stores cells or starts a line must first complete that wrap. Break requests are acted on at
 * the start of writeText and nowhere else.
 */
#include "common/console.h"

#include "common/platform.h"

namespace kestrel {
namespace {

constexpr uint8_t kPendingWrap = 0;
constexpr uint8_t kBlinkBit = 0x80;
constexpr uint8_t kClockTicksAfterBeep = 8;

void scrollUp(Console& console) { platform::displayScrollUp(console.screen.attribute); }

void placeVisibleCursor(const Console& console) {
  const TextScreen& screen = console.screen;
  // While a wrap is pending the cursor shows at the start of the bottom row.
  uint8_t column = screen.cursorColumn == kPendingWrap ? 1 : screen.cursorColumn;
  platform::displayPlaceCursor(static_cast<uint8_t>(screen.cursorRow - 1),
                               static_cast<uint8_t>(column - 1));
}

void completePendingWrap(Console& console) {
  TextScreen& screen = console.screen;
  if (screen.cursorColumn != kPendingWrap) return;
  scrollUp(console);
  screen.cursorRow = screen.rows;
  screen.cursorColumn = 1;
}

// With a wrap pending on the bottom row this scrolls twice: once for the wrap, once for the new
// line, which leaves an empty row under the full one.
void newLine(Console& console) {
  TextScreen& screen = console.screen;
  completePendingWrap(console);
  screen.cursorColumn = 1;
  if (screen.cursorRow < screen.rows) {
    ++screen.cursorRow;
  } else {
    scrollUp(console);
  }
}

void endOnBreakRequest(Console& console) {
  if (!platform::takeBreakRequest()) return;
  platform::discardKeyboardInput();
  console.onBreak.end(console.onBreak.context);
  platform::endProgram();
}

// Stores the bytes from the cursor on, wrapping at the right edge.
void storeText(Console& console, TextView text) {
  // The column must be 1 or more on entry; a pending 0 would become cell column 255.
  TextScreen& screen = console.screen;
  for (uint16_t i = 0; i < text.length; ++i) {
    platform::displayWriteCell(static_cast<uint8_t>(screen.cursorRow - 1),
                               static_cast<uint8_t>(screen.cursorColumn - 1), text.at(i),
                               screen.attribute);
    if (screen.cursorColumn < screen.columns) {
      ++screen.cursorColumn;
    } else if (screen.cursorRow < screen.rows) {
      ++screen.cursorRow;
      screen.cursorColumn = 1;
    } else if (i + 1 < text.length) {
      // The row number stays as it is, since the screen moved up beneath it.
      scrollUp(console);
      screen.cursorColumn = 1;
    } else {
      // The last byte filled the bottom row: scroll only when more output comes.
      screen.cursorColumn = kPendingWrap;
    }
  }
}

// The decimal digits of a number, without sign or blanks.
TextView decimal(uint16_t number, char (&digits)[5]) {
  uint16_t start = 5;
  // Runs at least once, so 0 gives "0"; 65535 fills all five places. The view points into the
  // caller's array and is good only until that is reused.
  do {
    digits[--start] = static_cast<char>('0' + number % 10);
    number = static_cast<uint16_t>(number / 10);
  } while (number != 0);
  return TextView(digits + start, static_cast<uint16_t>(5 - start));
}

}  // namespace

TextScreen takeOverScreen(platform::ScreenUse use) {
  platform::DisplayStart display = platform::displayStart(use);
  TextScreen screen;
  screen.rows = display.rows;
  screen.columns = display.columns;
  screen.page = display.page;
  screen.cursorRow = static_cast<uint8_t>(display.cursorRow + 1);
  screen.cursorColumn = static_cast<uint8_t>(display.cursorColumn + 1);
  screen.attribute = kStartAttribute;
  return screen;
}

int16_t cursorRow(const TextScreen& screen) { return screen.cursorRow; }

Result<int16_t> charAt(const TextScreen& screen, int16_t row, int16_t column) {
  // Checked before the narrowing casts: row 257 would otherwise wrap to index 0.
  if (row < 1 || row > screen.rows || column < 1 || column > screen.columns) {
    return FileError::kArgumentOutOfRange;
  }
  return static_cast<int16_t>(
      platform::displayCharAt(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1)));
}

Console takeOverConsole(ProgramEnd onBreak) {
  Console console;
  console.screen = takeOverScreen(platform::ScreenUse::kReadAndWrite);
  console.onBreak = onBreak;
  return console;
}

FileError moveTo(Console& console, int16_t row, int16_t column) {
  TextScreen& screen = console.screen;
  if (row < 1 || row > screen.rows || column < 1 || column > screen.columns) {
    return FileError::kArgumentOutOfRange;
  }
  screen.cursorRow = static_cast<uint8_t>(row);
  screen.cursorColumn = static_cast<uint8_t>(column);
  placeVisibleCursor(console);
  return FileError::kNone;
}

FileError setColors(Console& console, int16_t foreground, int16_t background) {
  uint8_t& attribute = console.screen.attribute;
  if (foreground < 0 || foreground > 31) return FileError::kArgumentOutOfRange;
  // Keeps the background bits. Foreground 31 gives 0x0F plus the blink bit, 0x8F.
  attribute = static_cast<uint8_t>((attribute & 0x70) | (foreground & 0x0F) |
                                   (foreground >= 16 ? kBlinkBit : 0));
  // A bad background leaves the new foreground in force.
  if (background < 0 || background > 15) return FileError::kArgumentOutOfRange;
  // Keeps the blink bit and the foreground. Background 12 is taken as 4, which with foreground 15
  // makes 0x4F.
  attribute = static_cast<uint8_t>((attribute & 0x8F) | ((background & 0x07) << 4));
  return FileError::kNone;
}

void writeText(Console& console, TextView text) {
  endOnBreakRequest(console);
  TextScreen& screen = console.screen;
  uint16_t length = text.length;
  // A pending wrap gives 0 here, so a text of full width passes the test below (0 + 80 - 1 is 79)
  // and the wrap is completed just once, further down.
  uint16_t fromColumn = screen.cursorColumn;
  // A text that would fit on a whole line but not on the rest of this one starts anew.
  if (length >= 1 && length <= screen.columns && fromColumn + length - 1 > screen.columns) {
    newLine(console);
  }
  // An empty text still answers a break request but leaves a pending wrap pending.
  if (length == 0) return;
  completePendingWrap(console);
  bool wasVisible = platform::displayHideCursor();
  storeText(console, text);
  placeVisibleCursor(console);
  if (wasVisible) platform::displayShowCursor();
}

void endLine(Console& console) {
  newLine(console);
  placeVisibleCursor(console);
}

FileError beep(Console& console) {
  (void)console;
  if (!platform::queueTone()) return FileError::kOutOfMemory;
  platform::waitForTone(kClockTicksAfterBeep);
  return FileError::kNone;
}

void writeFatalMessage(Console& console, FileError code, uint16_t place) {
  // One array serves both numbers, since the first is written out before the second is formed.
  char digits[5];
  (void)setColors(console, kLightGrey, kBlack);
  endLine(console);
  writeText(console, "Error ");
  writeText(console, decimal(codeOf(code), digits));
  writeText(console, " at pgm-ctr: ");
  writeText(console, decimal(place, digits));
}

}  // namespace kestrel
