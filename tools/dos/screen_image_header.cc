/*
 * Converts a screen image's header between bytes and fields, and works out the image's size and
 * the part a display can show. Parsing settles the row count first, so the size and the shown part
 * rest on real dimensions.
 */
#include "tools/dos/screen_image_header.h"

namespace kestrel {
namespace tools {
namespace {

constexpr uint8_t kRowsWhenUnset = 25;

uint8_t smaller(uint8_t a, uint8_t b) { return a < b ? a : b; }

}  // namespace

bool parseScreenImageHeader(const uint8_t (&bytes)[kScreenImageHeaderBytes],
                            ScreenImageHeader& header) {
  // A row byte of 0 stands for 25 rows, and writing the header back stores 25.
  header.rows = bytes[0] == 0 ? kRowsWhenUnset : bytes[0];
  header.columns = bytes[1];
  header.cursorColumn = bytes[2];
  header.cursorRow = bytes[3];
  return header.columns != 0;
}

void screenImageHeaderBytes(const ScreenImageHeader& header,
                            uint8_t (&bytes)[kScreenImageHeaderBytes]) {
  bytes[0] = header.rows;
  bytes[1] = header.columns;
  bytes[2] = header.cursorColumn;
  bytes[3] = header.cursorRow;
}

uint32_t screenImageBytes(const ScreenImageHeader& header) {
  // 25 rows of 80 columns take 4000 bytes after the header. The cast matters because 255 * 255 * 2
  // does not fit in 16 bits.
  return kScreenImageHeaderBytes + static_cast<uint32_t>(header.rows) * header.columns * 2;
}

ScreenImageHeader shownPart(const ScreenImageHeader& image, uint8_t rows, uint8_t columns) {
  ScreenImageHeader shown;
  shown.rows = smaller(image.rows, rows);
  shown.columns = smaller(image.columns, columns);
  // The display must have at least one row and column, or the subtraction wraps to 255. On 25
  // rows, a cursor in row 40 lands in row 24.
  shown.cursorRow = smaller(image.cursorRow, static_cast<uint8_t>(rows - 1));
  shown.cursorColumn = smaller(image.cursorColumn, static_cast<uint8_t>(columns - 1));
  return shown;
}

}  // namespace tools
}  // namespace kestrel
