#include "platform/posix/screen/terminal_renderer.h"

#include "platform/posix/screen/terminal_style.h"

namespace kestrel {
namespace platform {
namespace {

constexpr const char* kAutowrapOff = "\x1b[?7l";
constexpr const char* kAutowrapOn = "\x1b[?7h";
constexpr const char* kCursorHidden = "\x1b[?25l";
constexpr const char* kCursorShown = "\x1b[?25h";
constexpr char kBell = '\a';
// At the bottom margin a line feed scrolls on every terminal; with output processing
// the tty may add a carriage return, so the column is unknown afterwards.
constexpr char kLineFeed = '\n';

}  // namespace

TerminalRenderer::TerminalRenderer(TerminalWindow window, GlyphSet glyphs)
    : window_(window), glyphs_(glyphs) {}

void TerminalRenderer::drawCell(uint8_t row, uint8_t column, ScreenCell cell, std::string* out) {
  const std::optional<TerminalCell> shown = shownCellOf(window_, row, column);
  if (!shown) return;
  beginDrawing(out);
  moveTo(Position{shown->row + 1, shown->column + 1}, out);
  usePen(cell.attribute, out);
  const std::string glyph = terminalGlyph(cell.character, glyphs_);
  *out += glyph;
  // A terminal may draw a glyph outside ASCII two columns wide, and with autowrap off
  // the last column does not move on: only an ASCII glyph is followed for sure.
  const bool asciiGlyph = glyph.size() == 1;
  if (asciiGlyph && position_->column < window_.terminalColumns) {
    ++position_->column;
  } else {
    position_.reset();
  }
}

void TerminalRenderer::scrollUp(uint8_t fillAttribute, std::string* out) {
  beginDrawing(out);
  // Blank in the terminal's own colours what scrolls in right of the stand-in.
  *out += kResetRendition;
  pen_.reset();
  moveTo(Position{window_.terminalRows, 1}, out);
  *out += kLineFeed;
  position_.reset();
  const uint8_t bottom = kPcScreenRows - 1;
  for (uint8_t column = 0; column < kPcScreenColumns; ++column) {
    drawCell(bottom, column, ScreenCell{kBlankCharacter, fillAttribute}, out);
  }
}

void TerminalRenderer::placeCursor(uint8_t row, uint8_t column, std::string* out) {
  beginDrawing(out);
  moveTo(positionOf(row, column), out);
}

void TerminalRenderer::hideCursor(std::string* out) {
  beginDrawing(out);
  *out += kCursorHidden;
}

void TerminalRenderer::showCursor(std::string* out) {
  beginDrawing(out);
  *out += kCursorShown;
}

void TerminalRenderer::ringBell(std::string* out) { *out += kBell; }

void TerminalRenderer::finish(uint8_t cursorRow, uint8_t cursorColumn, std::string* out) {
  if (!drawing_) return;
  *out += kResetRendition;
  *out += kAutowrapOn;
  position_.reset();
  moveTo(positionOf(cursorRow, cursorColumn), out);
  *out += kCursorShown;
  drawing_ = false;
  pen_.reset();
}

void TerminalRenderer::beginDrawing(std::string* out) {
  if (drawing_) return;
  *out += kAutowrapOff;
  drawing_ = true;
}

void TerminalRenderer::moveTo(Position position, std::string* out) {
  if (position_ && position_->row == position.row && position_->column == position.column) {
    return;
  }
  *out += "\x1b[" + std::to_string(position.row) + ";" + std::to_string(position.column) + "H";
  position_ = position;
}

void TerminalRenderer::usePen(uint8_t attribute, std::string* out) {
  if (pen_ == attribute) return;
  *out += graphicRenditionFor(attribute);
  pen_ = attribute;
}

TerminalRenderer::Position TerminalRenderer::positionOf(uint8_t row, uint8_t column) const {
  const TerminalCell cell = nearestCellOf(window_, row, column);
  return Position{cell.row + 1, cell.column + 1};
}

}  // namespace platform
}  // namespace kestrel
