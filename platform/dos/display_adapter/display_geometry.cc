/*
 * Works out where a text page and its cells lie in display memory. It is plain arithmetic, with no
 * check that page, row or column is in range.
 */
#include "platform/dos/display_adapter/display_geometry.h"

namespace kestrel {
namespace platform {
namespace {

constexpr uint16_t kColourSegment = 0xB800;
constexpr uint16_t kMonochromeSegment = 0xB000;
constexpr uint16_t kPageBytes = 4096;
constexpr uint16_t kFortyColumnPageBytes = 2048;
constexpr uint8_t kRowsWithoutRecord = 25;

}  // namespace

uint8_t rowsFromLastRow(uint8_t lastRow) {
  return lastRow == 0 ? kRowsWithoutRecord : static_cast<uint8_t>(lastRow + 1);
}

DisplayGeometry displayGeometry(uint8_t mode, uint8_t page, uint8_t rows, uint8_t columns) {
  uint16_t pageBytes = isFortyColumnMode(mode) ? kFortyColumnPageBytes : kPageBytes;
  DisplayGeometry geometry;
  geometry.segment = mode == kMonochromeTextMode ? kMonochromeSegment : kColourSegment;
  // Pages start 4096 bytes apart though 25 rows of 80 cells fill only 4000, so page 3 starts at
  // 12288.
  geometry.pageStart = static_cast<uint16_t>(page * pageBytes);
  geometry.rows = rows;
  geometry.columns = columns;
  return geometry;
}

uint16_t cellOffset(const DisplayGeometry& geometry, uint8_t row, uint8_t column) {
  // Two bytes a cell: on page 0, row 19, column 4 of 80 gives (1520 + 4) * 2 = 3048.
  return static_cast<uint16_t>(geometry.pageStart + (row * geometry.columns + column) * 2);
}

}  // namespace platform
}  // namespace kestrel
