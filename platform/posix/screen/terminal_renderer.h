#ifndef KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_RENDERER_H_
#define KESTREL_PLATFORM_POSIX_SCREEN_TERMINAL_RENDERER_H_

// The bytes that make an ANSI terminal show what the display does to its cells. The
// terminal must never wrap or scroll on its own, so autowrap is off while drawing and
// every scroll is made here; the terminal's cursor is moved explicitly before each run
// of cells.

#include <stdint.h>

#include <optional>
#include <string>

#include "platform/posix/screen/screen_image.h"
#include "platform/posix/screen/terminal_glyphs.h"
#include "platform/posix/screen/terminal_window.h"

namespace kestrel {
namespace platform {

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
