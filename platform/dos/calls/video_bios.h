#ifndef KESTREL_PLATFORM_DOS_CALLS_VIDEO_BIOS_H_
#define KESTREL_PLATFORM_DOS_CALLS_VIDEO_BIOS_H_

// The video BIOS services (interrupt 10h) the display uses.

#include <stdint.h>

namespace kestrel {
namespace platform {

struct VideoMode {
  uint8_t mode;
  uint8_t columns;
  uint8_t page;  // the active one
};

struct CursorState {
  uint8_t row;
  uint8_t column;
  uint16_t shape;  // start line in the high byte, end line in the low one
};

constexpr uint16_t kHiddenCursorShape = 0x2000;  // bit 5 of the start line

VideoMode currentVideoMode();                                       // 0Fh
CursorState cursorState(uint8_t page);                              // 03h
void setCursorShape(uint16_t shape);                                // 01h
void setCursorPosition(uint8_t page, uint8_t row, uint8_t column);  // 02h
uint8_t characterAtCursor(uint8_t page);                            // 08h
// An EGA (12h, BL=10h), a VGA or an MCGA (1Ah) answers.
bool hasEnhancedAdapter();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_CALLS_VIDEO_BIOS_H_
