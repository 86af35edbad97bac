// bkscreen's console font parser on arbitrary bytes: what it takes is a font with a
// glyph for every code page 437 code, each holding all its rows, so that every pixel of
// every glyph can be looked at.

#include <stddef.h>
#include <stdint.h>

#include <optional>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "tools/font_file.h"

namespace kestrel {
namespace fuzz {

int fuzzOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const std::optional<FontFile> font = parseFontFile(bytes);
  if (!font) return 0;
  check(font->width >= 1 && font->height >= 1, "a font has pixels");
  check(font->glyphs.size() == 256, "a font has a glyph for every code");
  const size_t rowBytes = (static_cast<size_t>(font->width) + 7) / 8;
  for (const std::vector<uint8_t>& glyph : font->glyphs) {
    check(glyph.size() / rowBytes >= font->height, "a glyph holds every row");
    check(glyph.size() <= bytes.size(), "a glyph is bytes of the file");
  }
  // The corners of each glyph: a pixel beyond its bytes is the sanitizer's to see.
  for (unsigned code = 0; code < 256; ++code) {
    const uint8_t c = static_cast<uint8_t>(code);
    (void)font->pixelSet(c, 0, 0);
    (void)font->pixelSet(c, font->width - 1, font->height - 1);
  }
  return 0;
}

}  // namespace fuzz
}  // namespace kestrel
