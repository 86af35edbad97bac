#ifndef KESTREL_TESTS_SUPPORT_SCREEN_ROWS_H_
#define KESTREL_TESTS_SUPPORT_SCREEN_ROWS_H_

// Reading a screen image row by row, for tests that compare what a program drew.

#include <stdint.h>

#include <string>

#include "platform/posix/screen/screen_image_file.h"

namespace kestrel {
namespace platform {

// The code page 437 bytes of a row, counted from 1.
inline std::string rowText(const ScreenImage& image, int row) {
  std::string text;
  for (uint8_t column = 0; column < image.columns; ++column) {
    text += static_cast<char>(image.at(static_cast<uint8_t>(row - 1), column).character);
  }
  return text;
}

inline bool rowHasColours(const ScreenImage& image, int row, uint8_t attribute) {
  for (uint8_t column = 0; column < image.columns; ++column) {
    if (image.at(static_cast<uint8_t>(row - 1), column).attribute != attribute) return false;
  }
  return true;
}

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_TESTS_SUPPORT_SCREEN_ROWS_H_
