#ifndef KESTREL_PLATFORM_HOSTED_SCREEN_SCREEN_IMAGE_H_
#define KESTREL_PLATFORM_HOSTED_SCREEN_SCREEN_IMAGE_H_

// A text screen in memory, and as plain text for a reader with no screen (a cron mail,
// a file, a log). As bytes it is laid out like Linux's /dev/vcsa: rows, columns, cursor
// column, cursor row, then a character (code page 437) and an attribute for each cell,
// row by row. A rows byte of 0 means 25.

#include <stddef.h>
#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

#include "common/platform.h"

namespace kestrel {
namespace platform {

constexpr uint8_t kBlankCharacter = 0x20;
constexpr uint8_t kNormalAttribute = 0x07;  // light grey on black
constexpr size_t kScreenImageHeaderBytes = 4;

// The PC screen the programs are laid out for.
constexpr uint8_t kPcScreenRows = 25;
constexpr uint8_t kPcScreenColumns = 80;

struct ScreenCell {
  uint8_t character;
  uint8_t attribute;
};

// rows and columns are 1..255; the cursor is 0-based and on the screen.
struct ScreenImage {
  uint8_t rows;
  uint8_t columns;
  uint8_t cursorRow;
  uint8_t cursorColumn;
  std::vector<ScreenCell> cells;  // rows * columns, row by row

  ScreenCell& at(uint8_t row, uint8_t column) { return cells[row * columns + column]; }
  const ScreenCell& at(uint8_t row, uint8_t column) const { return cells[row * columns + column]; }
};

// Every cell a blank in the normal attribute, the cursor at the top left.
ScreenImage blankScreenImage(uint8_t rows, uint8_t columns);

// The screen's part of what the display calls of platform.h do, for the hosts that
// keep the PC screen in memory. A cell or cursor outside the screen changes nothing, and
// the change is then not to be shown either.
DisplayStart displayStartOf(const ScreenImage& screen);
uint8_t characterAt(const ScreenImage& screen, uint8_t row, uint8_t column);  // else a blank
bool storeCell(ScreenImage* screen, uint8_t row, uint8_t column, ScreenCell cell);
bool moveCursor(ScreenImage* screen, uint8_t row, uint8_t column);
void scrollCellsUp(ScreenImage* screen, uint8_t fillAttribute);

// What is read back where no screen can be: a blank PC screen with the cursor on the
// bottom row, so that the row above it is a blank row rather than no row at all.
ScreenImage unreadableScreen();

// Nothing when the bytes are too few for their cells, the columns are 0 or the cursor
// is off the screen. Bytes after the cells are ignored.
std::optional<ScreenImage> parseScreenImage(const std::vector<uint8_t>& bytes);

std::vector<uint8_t> serializeScreenImage(const ScreenImage& image);

// A row's glyphs in UTF-8, trailing blanks left off.
std::string screenRowText(const ScreenImage& screen, uint8_t row);

// The rows from the first to the last that shows any glyph but a blank, a line each:
// nothing for a blank screen. The screen starts blank here, so these are the rows the
// program wrote, with the blank rows between them kept in place.
std::string transcriptOf(const ScreenImage& screen);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_SCREEN_SCREEN_IMAGE_H_
