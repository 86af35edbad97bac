/*
 * Asks the video BIOS for mode, cursor and adapter facts by loading a service number into AH,
 * calling the interrupt and unpacking the registers that come back. Nothing is kept between calls,
 * so each answer is the BIOS's state at that moment.
 */
#include "platform/dos/calls/video_bios.h"

#include "platform/dos/calls/software_interrupt.h"

namespace kestrel {
namespace platform {
namespace {

constexpr uint8_t kModeNumberBits = 0x7F;  // bit 7: memory kept at the last mode change
constexpr uint16_t kEgaInformation = 0x1200;
constexpr uint8_t kEgaInformationRequest = 0x10;
constexpr uint16_t kDisplayCombination = 0x1A00;
constexpr uint8_t kDisplayCombinationSupported = 0x1A;

}  // namespace

VideoMode currentVideoMode() {
  Registers registers{0x0F00, 0, 0, 0};
  callVideoBios(registers);
  // AL holds the mode, AH the columns and BH the page; a mode byte of 83h comes out as 3.
  return VideoMode{static_cast<uint8_t>(lowByte(registers.ax) & kModeNumberBits),
                   highByte(registers.ax), highByte(registers.bx)};
}

CursorState cursorState(uint8_t page) {
  Registers registers{0x0300, wordOf(page, 0), 0, 0};
  callVideoBios(registers);
  return CursorState{highByte(registers.dx), lowByte(registers.dx), registers.cx};
}

void setCursorShape(uint16_t shape) {
  Registers registers{0x0100, 0, shape, 0};
  callVideoBios(registers);
}

void setCursorPosition(uint8_t page, uint8_t row, uint8_t column) {
  Registers registers{0x0200, wordOf(page, 0), 0, wordOf(row, column)};
  callVideoBios(registers);
}

uint8_t characterAtCursor(uint8_t page) {
  Registers registers{0x0800, wordOf(page, 0), 0, 0};
  callVideoBios(registers);
  return lowByte(registers.ax);
}

bool hasEnhancedAdapter() {
  Registers vga{kDisplayCombination, 0, 0, 0};
  callVideoBios(vga);
  if (lowByte(vga.ax) == kDisplayCombinationSupported) return true;
  // Asked second, because an EGA without the first service can still answer this one.
  Registers ega{kEgaInformation, kEgaInformationRequest, 0, 0};
  callVideoBios(ega);
  // BL still holding the request number means that the BIOS did not know the service.
  return lowByte(ega.bx) != kEgaInformationRequest;
}

}  // namespace platform
}  // namespace kestrel
