#ifndef KESTREL_PLATFORM_WINDOWS_CONSOLE_CONSOLE_SCREEN_H_
#define KESTREL_PLATFORM_WINDOWS_CONSOLE_CONSOLE_SCREEN_H_

// The console's cells, read and written through the console API: the stand-in PC
// screen over the window's bottom rows and first 80 columns.

#include <windows.h>

#include <optional>
#include <string>

#include "platform/hosted/screen/screen_image.h"
#include "platform/windows/console/console_changes.h"
#include "platform/windows/console/console_window.h"

namespace kestrel {
namespace platform {

struct ConsoleScreen {
  HANDLE handle;
  ConsoleWindow window;
  uint16_t attributes;  // the console's own, for what scrolls in beside the stand-in
};

// The console behind `handle`; nothing when it is no console (a file, a pipe, none).
std::optional<ConsoleScreen> consoleScreenOf(HANDLE handle);

// The stand-in as the window shows it: code page 437 characters (a glyph it lacks reads
// as '?'), their attributes, and the cursor.
ScreenImage readStandIn(const ConsoleScreen& console);

// The row above the cursor in the window itself, code page 437, up to 80 columns: on a
// window taller than 25 rows it may lie above the stand-in.
std::string readRowAboveCursor(const ConsoleScreen& console);

// The code page 437 code of a cell's character.
uint8_t cp437CodeOf(wchar_t character);

// Brings the console up to the stand-in `screen`: the scrolls noted first (the buffer up
// to the window's bottom row moves up, blank rows in the console's own attribute coming
// in), then the cells written, then the cursor where it moved; the changes are then
// none. The cells the program never wrote stay as the console had them, glyphs outside
// code page 437 and all.
void showChanges(const ConsoleScreen& console, const ScreenImage& screen, ConsoleChanges* changes);

void placeCursor(const ConsoleScreen& console, uint8_t row, uint8_t column);
void setCursorVisible(const ConsoleScreen& console, bool visible);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_CONSOLE_CONSOLE_SCREEN_H_
