// console_dump IMAGE: writes the console's window, every cell and the cursor, as a
// screen image file (the layout of platform/hosted/screen_image.h), so that the tests
// compare what a console shows as they compare DOS's and Linux's screens.

#include <stdio.h>
#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/hosted/screen/screen_image.h"
#include "platform/windows/console/console_screen.h"

int main(int argc, char** argv) {
  using namespace kestrel::platform;
  if (argc != 2) {
    fprintf(stderr, "usage: console_dump IMAGE\n");
    return 2;
  }
  // CONOUT$ names the console itself, so the dump works even with standard output redirected. A
  // failed open shows up in the query below, which rejects the handle.
  const HANDLE output =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output, &info)) {
    fprintf(stderr, "console_dump: no console (error %lu)\n", GetLastError());
    return 1;
  }
  // The window's edges are inclusive, hence the + 1: Top 0 and Bottom 24 make 25 rows. The cap at
  // 255 keeps both counts within the uint8_t that the image takes.
  const int rows = std::min(255, info.srWindow.Bottom - info.srWindow.Top + 1);
  const int columns = std::min(255, info.srWindow.Right - info.srWindow.Left + 1);
  std::vector<CHAR_INFO> cells(rows * columns);
  SMALL_RECT region{info.srWindow.Left, info.srWindow.Top,
                    static_cast<SHORT>(info.srWindow.Left + columns - 1),
                    static_cast<SHORT>(info.srWindow.Top + rows - 1)};
  if (!ReadConsoleOutputW(output, cells.data(),
                          COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)}, COORD{0, 0},
                          &region)) {
    fprintf(stderr, "console_dump: ReadConsoleOutputW failed (error %lu)\n", GetLastError());
    return 1;
  }
  ScreenImage image = blankScreenImage(static_cast<uint8_t>(rows), static_cast<uint8_t>(columns));
  // The console gives the cursor in buffer coordinates, the image in window ones. With Top 100 and
  // 25 rows, Y 120 becomes row 20; a cursor scrolled out of view, say at Y 130, is held to the
  // last row, 24.
  image.cursorRow =
      static_cast<uint8_t>(std::clamp(info.dwCursorPosition.Y - info.srWindow.Top, 0, rows - 1));
  image.cursorColumn = static_cast<uint8_t>(
      std::clamp(info.dwCursorPosition.X - info.srWindow.Left, 0, columns - 1));
  // The low attribute byte holds the colours; the flags above it have no place in a ScreenCell.
  for (size_t at = 0; at < cells.size(); ++at) {
    image.cells[at] = ScreenCell{cp437CodeOf(cells[at].Char.UnicodeChar),
                                 static_cast<uint8_t>(cells[at].Attributes & 0xFF)};
  }
  const std::vector<uint8_t> bytes = serializeScreenImage(image);
  FILE* file = fopen(argv[1], "wb");
  // fclose is checked too, since buffered bytes may be written only then and a full disk would
  // otherwise go unnoticed.
  if (file == nullptr || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      fclose(file) != 0) {
    fprintf(stderr, "console_dump: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
