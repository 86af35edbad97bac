#include "platform/posix/screen/terminal_style.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

TEST(GraphicRenditionTest, MapsEachPcColourToItsAnsiColour) {
  // PC order: black, blue, green, cyan, red, magenta, brown, light grey, then bright.
  const int kForeground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  const int kBackground[8] = {40, 44, 42, 46, 41, 45, 43, 47};
  for (int foreground = 0; foreground < 16; ++foreground) {
    for (int background = 0; background < 8; ++background) {
      const uint8_t attribute = static_cast<uint8_t>(background << 4 | foreground);
      EXPECT_EQ(graphicRenditionFor(attribute), "\x1b[0;" +
                                                    std::to_string(kForeground[foreground]) + ";" +
                                                    std::to_string(kBackground[background]) + "m")
          << std::hex << int{attribute};
    }
  }
}

TEST(GraphicRenditionTest, ShowsTheBlinkBitAsBlinking) {
  EXPECT_EQ(graphicRenditionFor(0x80), "\x1b[0;30;40;5m");
  EXPECT_EQ(graphicRenditionFor(0xCF), "\x1b[0;97;41;5m");
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
