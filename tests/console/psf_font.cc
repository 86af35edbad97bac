/*
 * Reads which glyph of a console font shows each character and answers lookups from the result.
 * loadPsfFont checks the header, skips the bitmaps and walks the table behind them into glyphOf.
 * glyphShowing needs only that map, not the file. An unreadable file yields no bytes and so fails
 * the same length check as a short one.
 */
#include "tests/console/psf_font.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace kestrel {
namespace console {
namespace {

constexpr uint8_t kMagic[2] = {0x36, 0x04};
constexpr uint8_t kMode512 = 0x01;
constexpr uint8_t kModeHasTable = 0x02;
constexpr uint8_t kModeHasSequences = 0x04;
constexpr uint16_t kGlyphEnd = 0xFFFF;
constexpr uint16_t kSequenceStart = 0xFFFE;
constexpr size_t kHeaderBytes = 4;

uint16_t wordAt(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace

std::optional<PsfFont> loadPsfFont(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (bytes.size() < kHeaderBytes || bytes[0] != kMagic[0] || bytes[1] != kMagic[1]) {
    return std::nullopt;
  }
  const uint8_t mode = bytes[2];
  if (!(mode & (kModeHasTable | kModeHasSequences))) return std::nullopt;
  PsfFont font{(mode & kMode512) ? 512u : 256u, {}};
  // The fourth header byte is the size of one glyph: 256 glyphs of 16 bytes put the table at 4 +
  // 4096 = 4100.
  size_t at = kHeaderBytes + size_t{font.glyphCount} * bytes[3];
  for (uint16_t glyph = 0; glyph < font.glyphCount; ++glyph) {
    bool inSequence = false;  // a sequence of several characters names no one of them
    for (;;) {
      // Covers both bytes wordAt reads, which checks nothing itself. A table that stops before the
      // last glyph's end mark rejects the whole font.
      if (at + 2 > bytes.size()) return std::nullopt;
      const uint16_t value = wordAt(bytes, at);
      at += 2;
      if (value == kGlyphEnd) break;
      if (value == kSequenceStart) {
        inSequence = true;
      } else if (!inSequence) {
        font.glyphOf[value] = glyph;  // as the console takes them: the last one holds
      }
    }
  }
  return font;
}

uint16_t glyphShowing(const PsfFont& font, char32_t unicode) {
  const auto found = font.glyphOf.find(unicode);
  if (found != font.glyphOf.end()) return found->second;
  // Either font size has a glyph at each of these numbers.
  if (unicode < 0x80) return static_cast<uint16_t>(unicode);
  for (char32_t replacement : {char32_t{0xFFFD}, char32_t{'?'}}) {
    const auto stand = font.glyphOf.find(replacement);
    if (stand != font.glyphOf.end()) return stand->second;
  }
  return '?';
}

}  // namespace console
}  // namespace kestrel
