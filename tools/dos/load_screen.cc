// LOADSCR <image>: puts a screen image onto the active display page, as much of it as
// the display has room for, and the cursor where the image has it.

#include "common/platform.h"
#include "platform/dos/com_program/command_tail.h"
#include "tools/dos/screen_image_header.h"
#include "tools/dos/tool_support.h"

namespace kestrel {
namespace tools {
namespace {

constexpr char kCutShort[] = "LOADSCR: the image is cut short";

uint8_t rowBytes[kLongestRowBytes];

uint16_t openImage() {
  return openArgumentFile(FileUse::kRead, "usage: LOADSCR image", "LOADSCR: cannot open the image");
}

// The whole image must be there before the screen is touched.
ScreenImageHeader readHeader(uint16_t handle) {
  uint8_t bytes[kScreenImageHeaderBytes];
  readExactly(handle, bytes, sizeof bytes, kCutShort);
  ScreenImageHeader header;
  uint32_t size = 0;
  if (!parseScreenImageHeader(bytes, header) ||
      !platform::seekHandle(handle, 0, platform::SeekFrom::kEnd, &size).ok() ||
      size < screenImageBytes(header) ||
      !platform::seekHandle(handle, kScreenImageHeaderBytes, platform::SeekFrom::kStart, &size)
           .ok()) {
    endWithComplaint("LOADSCR: not a screen image");
  }
  return header;
}

void showImage(uint16_t handle, const ScreenImageHeader& image) {
  platform::DisplayStart display = platform::displayStart(platform::ScreenUse::kReadAndWrite);
  ScreenImageHeader shown = shownPart(image, display.rows, display.columns);
  for (uint8_t row = 0; row < shown.rows; ++row) {
    readExactly(handle, rowBytes, static_cast<uint16_t>(image.columns * 2), kCutShort);
    for (uint8_t column = 0; column < shown.columns; ++column) {
      platform::displayWriteCell(row, column, rowBytes[column * 2], rowBytes[column * 2 + 1]);
    }
  }
  platform::displayPlaceCursor(shown.cursorRow, shown.cursorColumn);
}

}  // namespace

void runTool() {
  uint16_t handle = openImage();
  ScreenImageHeader image = readHeader(handle);
  showImage(handle, image);
  (void)platform::closeHandle(handle);
  platform::endProgram();
}

}  // namespace tools
}  // namespace kestrel
