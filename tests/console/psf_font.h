#ifndef KESTREL_TESTS_CONSOLE_PSF_FONT_H_
#define KESTREL_TESTS_CONSOLE_PSF_FONT_H_

// A console font file in the PC Screen Font format, version 1, as console-setup ships
// them: the glyphs, then for each glyph the Unicode values it shows.

#include <stdint.h>

#include <map>
#include <optional>
#include <string>

namespace kestrel {
namespace console {

struct PsfFont {
  unsigned glyphCount;  // 256 or 512
  std::map<char32_t, uint16_t> glyphOf;
};

// Nothing when the file cannot be read, is no such font or has no Unicode table.
std::optional<PsfFont> loadPsfFont(const std::string& path);

// Where the console shows `unicode` in that font: its own glyph; an ASCII character the
// table leaves out in its own place; anything else as the replacement, U+FFFD (else
// '?').
uint16_t glyphShowing(const PsfFont& font, char32_t unicode);

}  // namespace console
}  // namespace kestrel

#endif  // KESTREL_TESTS_CONSOLE_PSF_FONT_H_
