// The screen-image loader on arbitrary bytes: what it accepts is a whole image, and
// writing it out and reading it back gives the same image.

#include <stddef.h>
#include <stdint.h>

#include <optional>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/posix/screen/screen_image_file.h"

namespace kestrel {
namespace fuzz {
namespace {

using platform::ScreenImage;

void checkWhole(const ScreenImage& image) {
  check(image.rows >= 1 && image.columns >= 1, "an image has rows and columns");
  check(image.cells.size() == static_cast<size_t>(image.rows) * image.columns,
        "an image has a cell for every row and column");
  check(image.cursorRow < image.rows && image.cursorColumn < image.columns,
        "the cursor is on the screen");
}

bool sameImage(const ScreenImage& a, const ScreenImage& b) {
  if (a.rows != b.rows || a.columns != b.columns || a.cursorRow != b.cursorRow ||
      a.cursorColumn != b.cursorColumn || a.cells.size() != b.cells.size()) {
    return false;
  }
  for (size_t i = 0; i < a.cells.size(); ++i) {
    if (a.cells[i].character != b.cells[i].character ||
        a.cells[i].attribute != b.cells[i].attribute) {
      return false;
    }
  }
  return true;
}

}  // namespace

int fuzzOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  std::optional<ScreenImage> image = platform::parseScreenImage(bytes);
  if (!image) return 0;
  checkWhole(*image);
  std::vector<uint8_t> written = platform::serializeScreenImage(*image);
  check(written.size() == platform::kScreenImageHeaderBytes + 2 * image->cells.size(),
        "an image is written as its header and two bytes a cell");
  std::optional<ScreenImage> reread = platform::parseScreenImage(written);
  check(reread.has_value() && sameImage(*image, *reread), "an image written reads back the same");
  // The cells are the bytes behind the header, as given.
  for (size_t i = 0; i < image->cells.size(); ++i) {
    check(image->cells[i].character == bytes[4 + 2 * i] &&
              image->cells[i].attribute == bytes[5 + 2 * i],
          "each cell is its two bytes");
  }
  return 0;
}

}  // namespace fuzz
}  // namespace kestrel
