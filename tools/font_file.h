#ifndef KESTREL_TOOLS_FONT_FILE_H_
#define KESTREL_TOOLS_FONT_FILE_H_

// A Linux console font (PSF 1 or 2, gzipped or not), its glyphs found for code page
// 437 through the font's Unicode table.

#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrel {

// The VGA look: 8 x 16 cells, code page 437 complete. From Debian's console-data.
constexpr const char* kDefaultConsoleFont = "/usr/share/consolefonts/default8x16.psf.gz";

struct FontFile {
  unsigned width;
  unsigned height;
  // For each code page 437 code, its glyph: `height` rows of ceil(width / 8) bytes,
  // the leftmost pixel in the top bit.
  std::vector<std::vector<uint8_t>> glyphs;

  bool pixelSet(uint8_t code, unsigned x, unsigned y) const;
};

// Nothing when the file cannot be read or is no console font. A character the font
// has no glyph for is drawn as its '?'.
std::optional<FontFile> loadFontFile(const std::string& path);

// The same for a font file's bytes, inflated already.
std::optional<FontFile> parseFontFile(const std::vector<uint8_t>& bytes);

}  // namespace kestrel

#endif  // KESTREL_TOOLS_FONT_FILE_H_
