// DUMPSCR <image>: writes the active display page and the cursor to a screen image,
// created or replaced.

#include "common/platform.h"
#include "platform/dos/com_program/command_tail.h"
#include "platform/dos/host.h"
#include "tools/dos/screen_image_header.h"
#include "tools/dos/tool_support.h"

namespace kestrel {
namespace tools {
namespace {

constexpr char kCannotWrite[] = "DUMPSCR: cannot write the image";

// Holds one row at two bytes a cell and is refilled for each row, so display.columns * 2 must fit
// in kLongestRowBytes.
uint8_t rowBytes[kLongestRowBytes];

uint16_t createImage() {
  return openArgumentFile(FileUse::kCreate, "usage: DUMPSCR image",
                          "DUMPSCR: cannot create the image");
}

void dumpDisplay(uint16_t handle) {
  platform::DisplayStart display = platform::displayStart(platform::ScreenUse::kReadOnly);
  ScreenImageHeader header{display.rows, display.columns, display.cursorRow, display.cursorColumn};
  uint8_t headerBytes[kScreenImageHeaderBytes];
  screenImageHeaderBytes(header, headerBytes);
  // The header precedes the cells, which follow row by row with no separators: 25 rows of 80
  // columns make 25 writes of 160 bytes.
  writeExactly(handle, headerBytes, sizeof headerBytes, kCannotWrite);
  for (uint8_t row = 0; row < display.rows; ++row) {
    for (uint8_t column = 0; column < display.columns; ++column) {
      uint16_t cell = platform::displayCellAt(row, column);
      // Low byte first, whatever the machine's byte order: a cell of 0x4F52 is stored as 52 4F.
      rowBytes[column * 2] = static_cast<uint8_t>(cell);
      rowBytes[column * 2 + 1] = static_cast<uint8_t>(cell >> 8);
    }
    writeExactly(handle, rowBytes, static_cast<uint16_t>(display.columns * 2), kCannotWrite);
  }
}

}  // namespace

void runTool() {
  uint16_t handle = createImage();
  dumpDisplay(handle);
  // A close can still fail after good writes, since it updates the directory entry, so its result
  // counts too.
  if (!platform::closeHandle(handle).ok()) {
    endWithComplaint("DUMPSCR: cannot close the image");
  }
  platform::endProgram();
}

}  // namespace tools
}  // namespace kestrel
