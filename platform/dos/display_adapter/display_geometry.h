#ifndef KESTREL_PLATFORM_DOS_DISPLAY_ADAPTER_DISPLAY_GEOMETRY_H_
#define KESTREL_PLATFORM_DOS_DISPLAY_ADAPTER_DISPLAY_GEOMETRY_H_

// Where the cells of a text mode lie in display memory.

#include <stdint.h>

namespace kestrel {
namespace platform {

constexpr uint8_t kMonochromeTextMode = 7;

struct DisplayGeometry {
  uint16_t segment;    // of display memory
  uint16_t pageStart;  // offset of the active page's first cell
  uint8_t rows;
  uint8_t columns;
};

inline bool isFortyColumnMode(uint8_t mode) { return mode == 0 || mode == 1; }

// `lastRow` is the BIOS's own record of the bottom row (0040:0084); adapters that keep
// none leave it 0, and theirs is a 25-row screen.
uint8_t rowsFromLastRow(uint8_t lastRow);

DisplayGeometry displayGeometry(uint8_t mode, uint8_t page, uint8_t rows, uint8_t columns);

// Offset of a cell (0-based): its character, the attribute in the byte after.
uint16_t cellOffset(const DisplayGeometry& geometry, uint8_t row, uint8_t column);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_DOS_DISPLAY_ADAPTER_DISPLAY_GEOMETRY_H_
