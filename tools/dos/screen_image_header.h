#ifndef KESTREL_TOOLS_DOS_SCREEN_IMAGE_HEADER_H_
#define KESTREL_TOOLS_DOS_SCREEN_IMAGE_HEADER_H_

// The four bytes in front of a screen image's cells: rows, columns, cursor column,
// cursor row (0-based); a character and an attribute per cell follow, row by row.

#include <stdint.h>

namespace kestrel {
namespace tools {

constexpr uint16_t kScreenImageHeaderBytes = 4;
constexpr uint16_t kLongestRowBytes = 255 * 2;  // a character and an attribute a cell

struct ScreenImageHeader {
  uint8_t rows;
  uint8_t columns;
  uint8_t cursorRow;
  uint8_t cursorColumn;
};

// A rows byte of 0 means 25. False when the columns are 0.
bool parseScreenImageHeader(const uint8_t (&bytes)[kScreenImageHeaderBytes],
                            ScreenImageHeader& header);
void screenImageHeaderBytes(const ScreenImageHeader& header,
                            uint8_t (&bytes)[kScreenImageHeaderBytes]);

// The header and every cell.
uint32_t screenImageBytes(const ScreenImageHeader& header);

// The part of an image a display of `rows` by `columns` shows, from its top left, and
// the cursor moved onto that part.
ScreenImageHeader shownPart(const ScreenImageHeader& image, uint8_t rows, uint8_t columns);

}  // namespace tools
}  // namespace kestrel

#endif  // KESTREL_TOOLS_DOS_SCREEN_IMAGE_HEADER_H_
