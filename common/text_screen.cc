/*
 * Notes the size, page and cursor of the display a program takes over, and reads single characters
 * from the display itself; positions count from 1 here and from 0 in the platform calls.
 */
#include "common/text_screen.h"

#include "common/platform.h"

namespace kestrel {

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
  if (row < 1 || row > screen.rows || column < 1 || column > screen.columns) {
    return FileError::kArgumentOutOfRange;
  }
  // The check above keeps both between 1 and 255, so subtracting 1 cannot wrap below zero.
  return static_cast<int16_t>(platform::displayCharAt(static_cast<uint8_t>(row - 1),
                                                      static_cast<uint8_t>(column - 1)));
}

}  // namespace kestrel
