#ifndef KESTREL_COMMON_CONSOLE_H_
#define KESTREL_COMMON_CONSOLE_H_

// Writing on the text screen: cursor, colours, text with wrap and scroll, line ends
// and the beep. Nothing is cleared when the console takes the screen over.

#include <stdint.h>

#include "common/failure.h"
#include "common/text.h"
#include "common/text_screen.h"

namespace kestrel {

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

// 5 for a row outside 1..R or a column outside 1..W; cancels a pending wrap.
FileError moveTo(Console& console, int16_t row, int16_t column);

// Foreground 0..31 (16 and up blink), background 0..15 (shown mod 8).
FileError setColors(Console& console, int16_t foreground, int16_t background);

// Writes the text at the cursor in the current attribute; every byte is a glyph.
void writeText(Console& console, TextView text);

void endLine(Console& console);

// kOutOfMemory when there is no memory for the tone.
FileError beep(Console& console);

}  // namespace kestrel

#endif  // KESTREL_COMMON_CONSOLE_H_
