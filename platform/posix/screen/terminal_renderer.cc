#include "platform/posix/screen/terminal_renderer.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>

#include "platform/hosted/text/cp437.h"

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
  // What scrolls in to the right of the stand-in is blank in the terminal's own
  // colours, not in the PC's fill attribute.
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

// ---- Colours --------------------------------------------------------------------

namespace {

constexpr uint8_t kBlinkBit = 0x80;
constexpr uint8_t kBrightBit = 0x08;

// The PC numbers blue as 1 and red as 4; ANSI the other way round.
constexpr int kAnsiColourOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint8_t kBlack = 0;
constexpr uint8_t kLightGrey = 7;
// The terminal's own colours, whatever its theme.
constexpr int kDefaultForeground = 39;
constexpr int kDefaultBackground = 49;

}  // namespace

std::string graphicRenditionFor(uint8_t attribute) {
  const uint8_t foreground = attribute & 0x0F;
  const uint8_t background = (attribute >> 4) & 0x07;
  const int foregroundBase = (foreground & kBrightBit) ? 90 : 30;
  // What the PC shows on black, the terminal shows on its own background, and the PC's
  // normal grey on black in its own pen: a light theme shows no black band.
  const bool onBlack = background == kBlack;
  const int ansiForeground = onBlack && foreground == kLightGrey
                                 ? kDefaultForeground
                                 : foregroundBase + kAnsiColourOfPc[foreground & 0x07];
  const int ansiBackground = onBlack ? kDefaultBackground : 40 + kAnsiColourOfPc[background];
  std::string sequence =
      "\x1b[0;" + std::to_string(ansiForeground) + ";" + std::to_string(ansiBackground);
  if (attribute & kBlinkBit) sequence += ";5";
  return sequence + "m";
}

// ---- Glyphs ---------------------------------------------------------------------

namespace {

// Look-alikes for the codes below 20h, one a character; _ where there is none.
constexpr char kAsciiForLowCodes[] = " ______*_o_____*><|!__-|^v><_-^v";
// And for 80h..FFh: accents dropped, box lines drawn with + - | =, blocks as #.
constexpr char kAsciiForHighCodes[] =
    "CueaaaaceeeiiiAA"
    "E__ooouuyOUc_Y_f"
    "aiounNao_--__!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "a_____u_________"
    "=_><__/~o.._n2# ";
constexpr char kNoLookAlike = '_';
constexpr uint8_t kHouse = 0x7F;

char lookAlikeIn(const char* table, uint8_t index) {
  return table[index] == kNoLookAlike ? '?' : table[index];
}

char asciiLookAlike(uint8_t code) {
  if (code < 0x20) return lookAlikeIn(kAsciiForLowCodes, code);
  if (code == kHouse) return '?';
  if (code >= 0x80) return lookAlikeIn(kAsciiForHighCodes, static_cast<uint8_t>(code - 0x80));
  return static_cast<char>(code);
}

std::string localeNameOf(const EnvironmentVariables& variables) {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const std::string value = variableOf(variables, name);
    if (!value.empty()) return value;
  }
  return std::string();
}

// The character set that setlocale finds for the process's locale; empty when the
// locale is not installed.
std::string installedCodeset() {
  const char* current = setlocale(LC_CTYPE, nullptr);
  const std::string previous = current ? current : "C";
  std::string codeset;
  if (setlocale(LC_CTYPE, "") != nullptr) codeset = nl_langinfo(CODESET);
  setlocale(LC_CTYPE, previous.c_str());
  return codeset;
}

}  // namespace

std::string terminalGlyph(uint8_t code, GlyphSet glyphs) {
  if (glyphs == GlyphSet::kUtf8) return cp437ToUtf8(code);
  return std::string(1, asciiLookAlike(code));
}

bool namesUtf8(std::string_view codesetOrLocale) {
  std::string folded;
  for (char c : codesetOrLocale) {
    if (c != '-' && c != '_')
      folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded.find("utf8") != std::string::npos;
}

GlyphSet glyphSetFor(std::string_view installedCodeset, std::string_view localeName) {
  const std::string_view judged = installedCodeset.empty() ? localeName : installedCodeset;
  return namesUtf8(judged) ? GlyphSet::kUtf8 : GlyphSet::kAscii;
}

GlyphSet glyphSetOfLocale(const EnvironmentVariables& variables) {
  return glyphSetFor(installedCodeset(), localeNameOf(variables));
}

}  // namespace platform
}  // namespace kestrel
