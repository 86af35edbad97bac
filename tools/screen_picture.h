#ifndef KESTREL_TOOLS_SCREEN_PICTURE_H_
#define KESTREL_TOOLS_SCREEN_PICTURE_H_

#include <stdint.h>

#include <vector>

#include "platform/posix/screen/screen_image_file.h"
#include "tools/font_file.h"

namespace kestrel {

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// The 16 colours of a VGA text mode, in PC order.
extern const Rgb kVgaPalette[16];

struct Picture {
  unsigned width;
  unsigned height;
  std::vector<Rgb> pixels;  // row by row
};

// The screen as a VGA text mode shows it, a font cell for each screen cell; the cursor
// is an underline on the cell's last two pixel rows, and blinking text is shown on.
Picture pictureOf(const platform::ScreenImage& screen, const FontFile& font);

}  // namespace kestrel

#endif  // KESTREL_TOOLS_SCREEN_PICTURE_H_
