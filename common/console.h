#ifndef KESTREL_COMMON_CONSOLE_H_
#define KESTREL_COMMON_CONSOLE_H_

// The PC text screen: reading back what it shows, and writing on it (cursor, colours,
// text with wrap and scroll, line ends and the beep). Nothing is cleared when a program
// takes the screen over.

#include <stdint.h>

#include "common/failure.h"
#include "common/platform.h"
#include "common/text.h"

namespace kestrel {

// ---- The screen, read back ------------------------------------------------------

// The PC text screen a program takes over: what it shows stays as it was.
// Rows and columns count from 1; a cursor column of 0 is a wrap pending on the bottom row.
struct TextScreen {
  uint8_t rows;
  uint8_t columns;
  uint8_t page;
  uint8_t cursorRow;
  uint8_t cursorColumn;
  uint8_t attribute;
};

constexpr uint8_t kStartAttribute = 0x07;  // light grey on black

TextScreen takeOverScreen(platform::ScreenUse use);

int16_t cursorRow(const TextScreen& screen);

// The character code shown in a cell; kArgumentOutOfRange for a cell outside the screen.
Result<int16_t> charAt(const TextScreen& screen, int16_t row, int16_t column);

// ---- Writing on it --------------------------------------------------------------

// How the program ends when the operator has asked for a break: as at its normal end.
// The console ends the program itself should `end` return.
struct ProgramEnd {
  void (*end)(void* context);
  void* context;
};

struct Console {
  TextScreen screen;
  ProgramEnd onBreak;
};

Console takeOverConsole(ProgramEnd onBreak);

// Colour numbers of the standard PC text palette that the programs use.
constexpr int16_t kBlack = 0;
constexpr int16_t kRed = 4;
constexpr int16_t kLightGrey = 7;
constexpr int16_t kBrightWhite = 15;

// kArgumentOutOfRange for a row outside 1..R or a column outside 1..W; cancels a
// pending wrap.
FileError moveTo(Console& console, int16_t row, int16_t column);

// Foreground 0..31 (16 and up blink), background 0..15 (shown mod 8); outside them
// kArgumentOutOfRange, after the foreground is taken when only the background is.
FileError setColors(Console& console, int16_t foreground, int16_t background);

// Writes the text at the cursor in the current attribute; every byte is a glyph.
void writeText(Console& console, TextView text);

void endLine(Console& console);

// kOutOfMemory when there is no memory for the tone.
FileError beep(Console& console);

// For a failure no handler may take: a line end, then "Error <code> at pgm-ctr: <place>"
// in light grey on black, with no line end after it.
void writeFatalMessage(Console& console, FileError code, uint16_t place);

}  // namespace kestrel

#endif  // KESTREL_COMMON_CONSOLE_H_
