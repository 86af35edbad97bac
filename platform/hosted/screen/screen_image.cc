/*
 * Keeps a text screen as a flat array of cells, with calls to change it, to convert it to and from
 * bytes, and to print it as UTF-8 text. Stores and cursor moves are checked against the screen's
 * size and report whether they took effect. Parsing refuses bytes that would break the same
 * bounds, so a parsed image can be indexed by its own rows and columns.
 */
#include "platform/hosted/screen/screen_image.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/hosted/text/cp437.h"

namespace kestrel {
namespace platform {
namespace {

size_t cellCount(uint8_t rows, uint8_t columns) { return size_t{rows} * columns; }

}  // namespace

ScreenImage blankScreenImage(uint8_t rows, uint8_t columns) {
  return ScreenImage{rows, columns, 0, 0,
                     std::vector<ScreenCell>(cellCount(rows, columns),
                                             ScreenCell{kBlankCharacter, kNormalAttribute})};
}

DisplayStart displayStartOf(const ScreenImage& screen) {
  return DisplayStart{screen.rows, screen.columns, 0, screen.cursorRow, screen.cursorColumn};
}

uint8_t characterAt(const ScreenImage& screen, uint8_t row, uint8_t column) {
  if (row >= screen.rows || column >= screen.columns) return kBlankCharacter;
  return screen.at(row, column).character;
}

// at() does no check of its own: on an 80-column screen, column 80 of row 0 would land on the
// first cell of row 1.
bool storeCell(ScreenImage* screen, uint8_t row, uint8_t column, ScreenCell cell) {
  if (row >= screen->rows || column >= screen->columns) return false;
  screen->at(row, column) = cell;
  return true;
}

// Refusing the whole move keeps the cursor on the screen, which parseScreenImage demands when the
// image is read back from bytes.
bool moveCursor(ScreenImage* screen, uint8_t row, uint8_t column) {
  if (row >= screen->rows || column >= screen->columns) return false;
  screen->cursorRow = row;
  screen->cursorColumn = column;
  return true;
}

void scrollCellsUp(ScreenImage* screen, uint8_t fillAttribute) {
  std::vector<ScreenCell>& cells = screen->cells;
  // The target begins before the source, so a forward move is right for the overlap. On a 25 x 80
  // screen cells 80 to 1999 go to 0 to 1919, and the last 80 are then filled. With a single row
  // nothing moves and the fill clears it.
  std::move(cells.begin() + screen->columns, cells.end(), cells.begin());
  std::fill(cells.end() - screen->columns, cells.end(), ScreenCell{kBlankCharacter, fillAttribute});
}

ScreenImage unreadableScreen() {
  ScreenImage image = blankScreenImage(kPcScreenRows, kPcScreenColumns);
  image.cursorRow = kPcScreenRows - 1;
  return image;
}

std::optional<ScreenImage> parseScreenImage(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kScreenImageHeaderBytes) return std::nullopt;
  ScreenImage image;
  image.rows = bytes[0] == 0 ? kPcScreenRows : bytes[0];
  image.columns = bytes[1];
  // The cursor's column comes before its row in the bytes, the reverse of the order in
  // ScreenImage.
  image.cursorColumn = bytes[2];
  image.cursorRow = bytes[3];
  if (image.columns == 0) return std::nullopt;
  if (image.cursorRow >= image.rows || image.cursorColumn >= image.columns) return std::nullopt;
  const size_t cells = cellCount(image.rows, image.columns);
  // Two bytes for each cell: a 25 x 80 screen needs at least 4 + 2 * 2000 = 4004 bytes. The loop
  // below relies on this check to stay inside `bytes`.
  if (bytes.size() < kScreenImageHeaderBytes + 2 * cells) return std::nullopt;
  image.cells.resize(cells);
  const uint8_t* cell = bytes.data() + kScreenImageHeaderBytes;
  for (ScreenCell& each : image.cells) {
    each = ScreenCell{cell[0], cell[1]};
    cell += 2;
  }
  return image;
}

std::vector<uint8_t> serializeScreenImage(const ScreenImage& image) {
  // The same order as parseScreenImage reads. The row count is written as it is, so 25 rows give
  // 25 and not the 0 that parsing also accepts.
  std::vector<uint8_t> bytes{image.rows, image.columns, image.cursorColumn, image.cursorRow};
  bytes.reserve(kScreenImageHeaderBytes + 2 * image.cells.size());
  for (const ScreenCell& cell : image.cells) {
    bytes.push_back(cell.character);
    bytes.push_back(cell.attribute);
  }
  return bytes;
}

std::string screenRowText(const ScreenImage& screen, uint8_t row) {
  std::string line;
  for (uint8_t column = 0; column < screen.columns; ++column) {
    line += cp437ToUtf8(screen.at(row, column).character);
  }
  // When no glyph but blanks is found, npos + 1 wraps to 0 and the line becomes empty, which
  // transcriptOf takes as the sign of a blank row.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::string transcriptOf(const ScreenImage& screen) {
  std::optional<uint8_t> first;
  uint8_t last = 0;
  for (uint8_t row = 0; row < screen.rows; ++row) {
    if (screenRowText(screen, row).empty()) continue;
    if (!first) first = row;
    last = row;
  }
  std::string transcript;
  // Without a row of text there is no range to print; `last` would still be its initial 0.
  if (!first) return transcript;
  for (unsigned row = *first; row <= last; ++row) {
    transcript += screenRowText(screen, static_cast<uint8_t>(row)) + "\n";
  }
  return transcript;
}

}  // namespace platform
}  // namespace kestrel
