#include "platform/posix/screen/terminal_style.h"

namespace kestrel {
namespace platform {
namespace {

constexpr uint8_t kBlinkBit = 0x80;
constexpr uint8_t kBrightBit = 0x08;

// The PC numbers blue as 1 and red as 4; ANSI the other way round.
constexpr int kAnsiColourOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint8_t kBlack = 0;
constexpr uint8_t kLightGrey = 7;
// The terminal's own colours, whatever its theme.
constexpr int kDefaultForeground = 39;
constexpr int kDefaultBackground = 49;

}  // namespace

std::string graphicRenditionFor(uint8_t attribute) {
  const uint8_t foreground = attribute & 0x0F;
  const uint8_t background = (attribute >> 4) & 0x07;
  const int foregroundBase = (foreground & kBrightBit) ? 90 : 30;
  // What the PC shows on black, the terminal shows on its own background, and the PC's
  // normal grey on black in its own pen: a light theme shows no black band.
  const bool onBlack = background == kBlack;
  const int ansiForeground = onBlack && foreground == kLightGrey
                                 ? kDefaultForeground
                                 : foregroundBase + kAnsiColourOfPc[foreground & 0x07];
  const int ansiBackground = onBlack ? kDefaultBackground : 40 + kAnsiColourOfPc[background];
  std::string sequence =
      "\x1b[0;" + std::to_string(ansiForeground) + ";" + std::to_string(ansiBackground);
  if (attribute & kBlinkBit) sequence += ";5";
  return sequence + "m";
}

}  // namespace platform
}  // namespace kestrel
