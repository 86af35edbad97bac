#include "platform/posix/screen/terminal_style.h"

namespace kestrel {
namespace platform {
namespace {

constexpr uint8_t kBlinkBit = 0x80;
constexpr uint8_t kBrightBit = 0x08;

// The PC numbers blue as 1 and red as 4; ANSI the other way round.
constexpr int kAnsiColourOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::string graphicRenditionFor(uint8_t attribute) {
  const uint8_t foreground = attribute & 0x0F;
  const uint8_t background = (attribute >> 4) & 0x07;
  const int foregroundBase = (foreground & kBrightBit) ? 90 : 30;
  std::string sequence = "\x1b[0;" +
                         std::to_string(foregroundBase + kAnsiColourOfPc[foreground & 0x07]) + ";" +
                         std::to_string(40 + kAnsiColourOfPc[background]);
  if (attribute & kBlinkBit) sequence += ";5";
  return sequence + "m";
}

}  // namespace platform
}  // namespace kestrel
