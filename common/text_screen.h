#ifndef KESTREL_COMMON_TEXT_SCREEN_H_
#define KESTREL_COMMON_TEXT_SCREEN_H_

#include <stdint.h>

#include "common/platform.h"
#include "common/failure.h"

namespace kestrel {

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

}  // namespace kestrel

#endif  // KESTREL_COMMON_TEXT_SCREEN_H_
