// DUMPSCR <image>: writes the active display page and the cursor to a screen image,
// created or replaced.

#include "platform/dos/display.h"
#include "platform/dos/command_tail.h"
#include "common/platform.h"
#include "tools/dos/screen_image_header.h"
#include "tools/dos/tool_support.h"

namespace kestrel {
namespace tools {
namespace {

constexpr uint16_t kLongestRowBytes = 255 * 2;

uint8_t rowBytes[kLongestRowBytes];

void writeExactly(uint16_t handle, const void* bytes, uint16_t count) {
  uint16_t written = 0;
  if (!platform::writeHandle(handle, bytes, count, &written).ok() || written != count) {
    endWithComplaint("DUMPSCR: cannot write the image");
  }
}

uint16_t createImage() {
  DosFileName name;
  if (!makeDosFileName(platform::firstWord(toolArguments()), name)) {
    endWithComplaint("usage: DUMPSCR image");
  }
  uint16_t handle = 0;
  if (!platform::createFile(name.bytes, &handle).ok()) {
    endWithComplaint("DUMPSCR: cannot create the image");
  }
  return handle;
}

void dumpDisplay(uint16_t handle) {
  platform::DisplayStart display = platform::displayStart(platform::ScreenUse::kReadOnly);
  ScreenImageHeader header{display.rows, display.columns, display.cursorRow,
                           display.cursorColumn};
  uint8_t headerBytes[kScreenImageHeaderBytes];
  screenImageHeaderBytes(header, headerBytes);
  writeExactly(handle, headerBytes, sizeof headerBytes);
  for (uint8_t row = 0; row < display.rows; ++row) {
    for (uint8_t column = 0; column < display.columns; ++column) {
      uint16_t cell = platform::displayCellAt(row, column);
      rowBytes[column * 2] = static_cast<uint8_t>(cell);
      rowBytes[column * 2 + 1] = static_cast<uint8_t>(cell >> 8);
    }
    writeExactly(handle, rowBytes, static_cast<uint16_t>(display.columns * 2));
  }
}

}  // namespace
}  // namespace tools
}  // namespace kestrel

int main() {
  using namespace kestrel;
  platform::beginProgram();
  uint16_t handle = tools::createImage();
  tools::dumpDisplay(handle);
  if (!platform::closeHandle(handle).ok()) {
    tools::endWithComplaint("DUMPSCR: cannot close the image");
  }
  platform::endProgram();
}
