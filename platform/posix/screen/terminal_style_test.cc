#include "platform/posix/screen/terminal_style.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

TEST(GraphicRenditionTest, MapsEachPcColourToItsAnsiColour) {
  // PC order: black, blue, green, cyan, red, magenta, brown, light grey, then bright.
  // Black as a background is the terminal's own (49); light grey on it its own pen (39).
  const int kForeground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  const int kBackground[8] = {49, 44, 42, 46, 41, 45, 43, 47};
  for (int foreground = 0; foreground < 16; ++foreground) {
    for (int background = 0; background < 8; ++background) {
      const uint8_t attribute = static_cast<uint8_t>(background << 4 | foreground);
      const int ansiForeground = attribute == 0x07 ? 39 : kForeground[foreground];
      EXPECT_EQ(graphicRenditionFor(attribute), "\x1b[0;" + std::to_string(ansiForeground) + ";" +
                                                    std::to_string(kBackground[background]) + "m")
          << std::hex << int{attribute};
    }
  }
}

TEST(GraphicRenditionTest, ShowsTheBlinkBitAsBlinking) {
  EXPECT_EQ(graphicRenditionFor(0x80), "\x1b[0;30;49;5m");
  EXPECT_EQ(graphicRenditionFor(0x87), "\x1b[0;39;49;5m");
  EXPECT_EQ(graphicRenditionFor(0xCF), "\x1b[0;97;41;5m");
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
