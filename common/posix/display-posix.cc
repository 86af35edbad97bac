#include "common/platform.h"
#include "common/posix/display_choice-posix.h"

namespace kestrel {
namespace platform {
namespace {

// Chosen once: the screen a program starts on does not change under it.
const ScreenImage& display() {
  static const ScreenImage image = chooseDisplay(currentEnvironment()).image;
  return image;
}

}  // namespace

DisplayStart displayStart() {
  const ScreenImage& image = display();
  return DisplayStart{image.rows, image.columns, 0, image.cursorRow, image.cursorColumn};
}

uint8_t displayCharAt(uint8_t row, uint8_t column) {
  const ScreenImage& image = display();
  if (row >= image.rows || column >= image.columns) return kBlankCharacter;
  return image.at(row, column).character;
}

}  // namespace platform
}  // namespace kestrel
