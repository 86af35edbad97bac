#ifndef KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_RENDERER_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_RENDERER_H_

// The bytes that make an ANSI terminal show what the display does to its cells: the
// colours of an attribute, the glyph of a code, and the renderer that draws with them.
// The terminal must never wrap or scroll on its own, so autowrap is off while drawing
// and every scroll is made here; the terminal's cursor is moved explicitly before each
// run of cells.

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/hosted/screen/terminal_window.h"
#include "platform/posix/screen/environment.h"
#include "platform/posix/screen/screen_image_file.h"

namespace kestrel {
namespace platform {

// ---- Colours --------------------------------------------------------------------

// The SGR sequence that shows a PC cell attribute on an ANSI terminal. It starts from
// a reset, so it does not depend on the pen before it. A black background is the
// terminal's own background, and light grey on black the terminal's own pen.
std::string graphicRenditionFor(uint8_t attribute);

// Back to the terminal's own colours.
constexpr const char* kResetRendition = "\x1b[0m";

// ---- Glyphs ---------------------------------------------------------------------

enum class GlyphSet : uint8_t {
  kUtf8,   // the code page's own glyphs
  kAscii,  // look-alikes: '+', '-', '|', '=' for the box lines, '?' where there are none
};

// What a terminal is sent to show code page 437 `code`. Never a control code: every
// code is a glyph, ESC and BEL included.
std::string terminalGlyph(uint8_t code, GlyphSet glyphs);

// "UTF-8", "utf8", "en_US.UTF-8" and the like.
bool namesUtf8(std::string_view codesetOrLocale);

// `installedCodeset` is nl_langinfo(CODESET) under the process's locale, empty when
// that locale is not installed; then the locale's name (LC_ALL, LC_CTYPE or LANG)
// decides, as the terminal was most likely set up by the same name.
GlyphSet glyphSetFor(std::string_view installedCodeset, std::string_view localeName);

// glyphSetFor the process's own locale; `variables` are its environment.
GlyphSet glyphSetOfLocale(const EnvironmentVariables& variables);

// ---- The renderer ---------------------------------------------------------------

class TerminalRenderer {
 public:
  TerminalRenderer(TerminalWindow window, GlyphSet glyphs);

  // Each appends to `out`. Rows and columns are the stand-in's, from 0; a cell the
  // terminal does not show is not drawn, and the cursor goes to the nearest cell shown.
  void drawCell(uint8_t row, uint8_t column, ScreenCell cell, std::string* out);
  // The whole terminal moves up; the stand-in's new bottom row is painted blank in
  // `fillAttribute`, as not every terminal erases with the current background.
  void scrollUp(uint8_t fillAttribute, std::string* out);
  void placeCursor(uint8_t row, uint8_t column, std::string* out);
  void hideCursor(std::string* out);
  void showCursor(std::string* out);
  void ringBell(std::string* out);

  // Hands the terminal back to the shell in the state it expects: its own colours,
  // autowrap on, the cursor shown at the stand-in's cursor. Nothing when nothing was
  // drawn.
  void finish(uint8_t cursorRow, uint8_t cursorColumn, std::string* out);

 private:
  struct Position {
    unsigned row;     // the terminal's, from 1
    unsigned column;  // the terminal's, from 1
  };

  void beginDrawing(std::string* out);
  void moveTo(Position position, std::string* out);
  void usePen(uint8_t attribute, std::string* out);
  Position positionOf(uint8_t row, uint8_t column) const;

  TerminalWindow window_;
  GlyphSet glyphs_;
  bool drawing_ = false;
  std::optional<uint8_t> pen_;        // the attribute the terminal writes in, when known
  std::optional<Position> position_;  // where the terminal's cursor is, when known
};

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_RENDERER_H_
