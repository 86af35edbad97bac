// A Linux console font's Unicode map on arbitrary entries (each 3 bytes of a character,
// then 2 of a font position, low bytes first), against what the map says: a listed
// character is shown at the first position listed for it, an ASCII one the map leaves
// out at its own, and each position reads back as the lowest of its characters that
// code page 437 has ('?' when it has none).

#include <stddef.h>
#include <stdint.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/hosted/text/cp437.h"
#include "platform/posix/screen/console_font.h"

namespace kestrel {
namespace fuzz {
namespace {

using platform::UnicodeGlyph;

constexpr uint16_t kLargestFont = 512;

// The kernel's own map of a font in code page 437 order lists its code 0 as U+0000.
std::optional<uint8_t> cp437CodeOf(char32_t unicode) {
  if (unicode == 0) return 0;
  return platform::unicodeToCp437(unicode);
}

std::vector<UnicodeGlyph> entriesOf(FuzzInput& input) {
  std::vector<UnicodeGlyph> entries;
  while (!input.empty()) {
    char32_t unicode = input.takeByte();
    unicode |= static_cast<char32_t>(input.takeByte()) << 8;
    unicode |= static_cast<char32_t>(input.takeByte()) << 16;
    const uint16_t glyph = static_cast<uint16_t>(input.takeInt16());
    entries.push_back(UnicodeGlyph{unicode, glyph});
  }
  return entries;
}

}  // namespace

int fuzzOneInput(const uint8_t* data, size_t size) {
  FuzzInput input{data, size};
  const std::vector<UnicodeGlyph> entries = entriesOf(input);
  const platform::FontCharacters font(entries);

  std::map<char32_t, uint16_t> firstPosition;
  std::map<uint16_t, std::set<char32_t>> charactersAt;
  for (const UnicodeGlyph& entry : entries) {
    if (entry.glyph >= kLargestFont) continue;  // no font has it
    firstPosition.emplace(entry.unicode, entry.glyph);
    charactersAt[entry.glyph].insert(entry.unicode);
  }
  for (const auto& [unicode, glyph] : firstPosition) {
    check(font.glyphShowing(unicode) == glyph, "a character is shown where it is first listed");
  }
  for (char32_t ascii = 0; ascii < 0x80; ++ascii) {
    if (firstPosition.count(ascii) == 0) {
      check(font.glyphShowing(ascii) == ascii, "an unlisted ASCII character keeps its place");
    }
  }
  for (uint16_t glyph = 0; glyph < kLargestFont + 2; ++glyph) {
    uint8_t expected = '?';
    for (char32_t unicode : charactersAt[glyph]) {  // lowest first
      if (const std::optional<uint8_t> code = cp437CodeOf(unicode)) {
        expected = *code;
        break;
      }
    }
    check(font.cp437At(glyph) == expected,
          "a position reads as the lowest of its characters in code page 437");
  }
  return 0;
}

}  // namespace fuzz
}  // namespace kestrel
