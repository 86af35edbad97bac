/*
 * Paints a text screen into an RGB pixel array, one font cell per screen cell. pictureOf sizes the
 * array, then has drawCell fill each cell's rectangle, so the rectangles tile the picture and no
 * pixel keeps its initial black by omission.
 */
#include "tools/screen_picture.h"

namespace kestrel {
namespace {

constexpr unsigned kCursorPixelRows = 2;

void drawCell(const platform::ScreenCell& cell, bool underlined, const FontFile& font,
              unsigned left, unsigned top, Picture* picture) {
  const Rgb foreground = kVgaPalette[cell.attribute & 0x0F];
  // Bit 7 is the blink flag, so it is masked off: attribute 0x9F gives foreground 15 on background
  // 1.
  const Rgb background = kVgaPalette[(cell.attribute >> 4) & 0x07];
  for (unsigned y = 0; y < font.height; ++y) {
    // Adding on the left avoids an unsigned wrap for fonts under two rows high; at height 16, rows
    // 14 and 15 are underlined.
    const bool underline = underlined && y + kCursorPixelRows >= font.height;
    for (unsigned x = 0; x < font.width; ++x) {
      const bool lit = underline || font.pixelSet(cell.character, x, y);
      picture->pixels[(top + y) * picture->width + left + x] = lit ? foreground : background;
    }
  }
}

}  // namespace

const Rgb kVgaPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

Picture pictureOf(const platform::ScreenImage& screen, const FontFile& font) {
  Picture picture{screen.columns * font.width, screen.rows * font.height, {}};
  picture.pixels.resize(size_t{picture.width} * picture.height);
  for (uint8_t row = 0; row < screen.rows; ++row) {
    for (uint8_t column = 0; column < screen.columns; ++column) {
      const bool cursor = row == screen.cursorRow && column == screen.cursorColumn;
      drawCell(screen.at(row, column), cursor, font, column * font.width, row * font.height,
               &picture);
    }
  }
  return picture;
}

}  // namespace kestrel
