#include "platform/posix/screen/console_font.h"

#include <optional>

#include "platform/hosted/text/cp437.h"

namespace kestrel {
namespace platform {
namespace {

constexpr size_t kLargestFont = 512;
constexpr uint8_t kNoCharacter = '?';
constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kFirstBeyondAscii = 0x80;
constexpr uint8_t kVgaHighGlyphAttributeBit = 0x08;
constexpr uint8_t kFramebufferHighGlyphAttributeBit = 0x01;

// The kernel's own map for a font in code page 437 order gives its code 0 as U+0000.
std::optional<uint8_t> cp437CodeOf(char32_t unicode) {
  if (unicode == 0) return 0;
  return unicodeToCp437(unicode);
}

uint16_t withHighBit(uint8_t characterByte, bool high) {
  return static_cast<uint16_t>(characterByte | (high ? 0x100 : 0));
}

}  // namespace

FontCell fontCellOf(HighGlyphBit highGlyphBit, uint8_t characterByte, uint8_t attributeByte) {
  switch (highGlyphBit) {
    case HighGlyphBit::kVgaText:
      return FontCell{withHighBit(characterByte, attributeByte & kVgaHighGlyphAttributeBit),
                      static_cast<uint8_t>(attributeByte & ~kVgaHighGlyphAttributeBit)};
    case HighGlyphBit::kFramebuffer:
      return FontCell{withHighBit(characterByte, attributeByte & kFramebufferHighGlyphAttributeBit),
                      static_cast<uint8_t>(attributeByte >> 1)};
    case HighGlyphBit::kNone:
      break;
  }
  return FontCell{characterByte, attributeByte};
}

FontCharacters::FontCharacters(const std::vector<UnicodeGlyph>& unicodeMap)
    : cp437OfGlyph_(kLargestFont, kNoCharacter) {
  std::vector<std::optional<char32_t>> chosen(kLargestFont);
  for (const UnicodeGlyph& entry : unicodeMap) {
    if (entry.glyph >= kLargestFont) continue;
    glyphOfUnicode_.emplace(entry.unicode, entry.glyph);
    std::optional<char32_t>& lowest = chosen[entry.glyph];
    if (lowest && *lowest <= entry.unicode) continue;
    const std::optional<uint8_t> code = cp437CodeOf(entry.unicode);
    if (!code) continue;
    lowest = entry.unicode;
    cp437OfGlyph_[entry.glyph] = *code;
  }
}

// As the console looks a character up: an ASCII one the font does not list is drawn
// from its own position, as a font without a map would.
uint16_t FontCharacters::glyphShowing(char32_t unicode) const {
  for (const char32_t looked : {unicode, kReplacementCharacter, char32_t{'?'}}) {
    const auto found = glyphOfUnicode_.find(looked);
    if (found != glyphOfUnicode_.end()) return found->second;
    if (looked == unicode && unicode < kFirstBeyondAscii) return static_cast<uint16_t>(unicode);
  }
  return kNoCharacter;
}

uint8_t FontCharacters::cp437At(uint16_t glyph) const {
  return glyph < cp437OfGlyph_.size() ? cp437OfGlyph_[glyph] : kNoCharacter;
}

}  // namespace platform
}  // namespace kestrel
