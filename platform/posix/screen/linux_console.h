#ifndef KESTREL_PLATFORM_POSIX_SCREEN_LINUX_CONSOLE_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_LINUX_CONSOLE_H_

#include <optional>
#include <string>
#include <vector>

#include "platform/posix/screen/console_font.h"
#include "platform/posix/screen/environment.h"
#include "platform/posix/screen/screen_image_file.h"
#include "platform/posix/screen/terminal_renderer.h"

namespace kestrel {
namespace platform {

// The devices of a Linux virtual console: /dev/ttyN with /dev/vcsaN and /dev/vcsuN, and
// /dev/tty0 with /dev/vcsa and /dev/vcsu for the console in front.
struct ConsoleDevices {
  std::string terminal;
  std::string screen;         // cells as font positions and colours
  std::string unicodeScreen;  // cells as the characters written to them
};

// Nothing for a terminal that is no virtual console.
std::optional<ConsoleDevices> consoleDevicesFor(TerminalDevice terminal);

// The font the console shows, asked of its tty; nothing when it cannot be asked.
std::optional<ConsoleFont> askConsoleFont(TerminalDevice terminal);

// The console's cells in code page 437 and their colours. A cell holds the character
// its Unicode screen gives where the font shows that character in the cell's glyph,
// else the one the glyph shows: the Unicode screen, kept by the console since it was
// first read, tells characters apart that the font draws alike, and does not know of
// cells written into the screen device. Without a font (or one without a map) the
// positions are taken as code page 437. Nothing when the screen device cannot be read.
std::optional<ScreenImage> readConsoleScreen(const ConsoleDevices& devices,
                                             const std::optional<ConsoleFont>& font);

// The cells and cursor of the first virtual console among `terminals`; nothing when
// there is none or its screen device cannot be read (it takes the tty group or root).
std::optional<ScreenImage> readVirtualConsole(const std::vector<TerminalDevice>& terminals);

// How the first virtual console among the environment's terminals is sent text: the
// code page's own glyphs in UTF-8 while it decodes UTF-8, as it does unless switched
// out of it; ASCII look-alikes while it takes single bytes; the locale's glyphs when
// its Unicode screen device cannot say.
GlyphSet glyphSetOfConsole(const Environment& environment);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_LINUX_CONSOLE_H_
