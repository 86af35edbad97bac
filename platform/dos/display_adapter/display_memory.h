#ifndef KESTREL_PLATFORM_DOS_DISPLAY_ADAPTER_DISPLAY_MEMORY_H_
#define KESTREL_PLATFORM_DOS_DISPLAY_ADAPTER_DISPLAY_MEMORY_H_

// Display memory, a cell at a time or a block at a time. A cell is a word: the
// character in the low byte, the attribute in the high one.

#include <stdint.h>

namespace kestrel {
namespace platform {

inline uint16_t cellWord(uint8_t character, uint8_t attribute) {
  return static_cast<uint16_t>((attribute << 8) | character);
}

uint16_t loadCell(uint16_t segment, uint16_t offset);
void storeCell(uint16_t segment, uint16_t offset, uint16_t cell);

// A plain colour graphics adapter shows snow when its memory is written while it draws;
// the store waits for the start of a horizontal retrace, then fits in it.
void storeCellInRetrace(uint16_t segment, uint16_t offset, uint16_t cell);

// Moves `count` cells from `from` down to `to` (below it), then fills `fillCount`
// cells behind the moved ones with `fill`.
void moveCellsAndFill(uint16_t segment, uint16_t to, uint16_t from, uint16_t count, uint16_t fill,
                      uint16_t fillCount);

// The picture of a plain colour graphics adapter, off while a block is moved and on
// again, through its mode-control port.
void switchPictureOff();
void switchPictureOn();

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_DISPLAY_ADAPTER_DISPLAY_MEMORY_H_
