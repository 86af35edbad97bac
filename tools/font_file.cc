#include "tools/font_file.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <string_view>

#include "platform/hosted/text/cp437.h"

namespace kestrel {
namespace {

constexpr size_t kLargestFontBytes = 4 << 20;

constexpr uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr uint8_t kPsf1With512Glyphs = 0x01;
constexpr uint8_t kPsf1HasTable = 0x02 | 0x04;
constexpr uint16_t kPsf1Separator = 0xFFFF;
constexpr uint16_t kPsf1SequenceStart = 0xFFFE;

constexpr uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr uint32_t kPsf2HasTable = 0x01;
constexpr uint8_t kPsf2Separator = 0xFF;
constexpr uint8_t kPsf2SequenceStart = 0xFE;

// The whole file, inflated when it is gzipped.
std::optional<std::vector<uint8_t>> readInflated(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<uint8_t> bytes;
  uint8_t buffer[16384];
  int got;
  while ((got = gzread(file, buffer, sizeof buffer)) > 0 && bytes.size() < kLargestFontBytes) {
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  gzclose(file);
  if (got < 0) return std::nullopt;
  return bytes;
}

uint32_t littleEndian32(const uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The layout of a font file, whichever version.
struct FontLayout {
  unsigned width;
  unsigned height;
  size_t glyphCount;
  size_t glyphBytes;
  size_t glyphsStart;
  bool hasTable;
  bool psf2;
};

std::optional<FontLayout> psf1Layout(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 4 || bytes[0] != kPsf1Magic[0] || bytes[1] != kPsf1Magic[1]) {
    return std::nullopt;
  }
  const uint8_t mode = bytes[2];
  const unsigned height = bytes[3];
  return FontLayout{8,      height, size_t{(mode & kPsf1With512Glyphs) ? 512u : 256u},
                    height, 4,      (mode & kPsf1HasTable) != 0,
                    false};
}

std::optional<FontLayout> psf2Layout(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 32 || !std::equal(kPsf2Magic, kPsf2Magic + 4, bytes.begin())) {
    return std::nullopt;
  }
  const uint8_t* header = bytes.data();
  return FontLayout{littleEndian32(header + 28),
                    littleEndian32(header + 24),
                    littleEndian32(header + 16),
                    littleEndian32(header + 20),
                    littleEndian32(header + 8),
                    (littleEndian32(header + 12) & kPsf2HasTable) != 0,
                    true};
}

// The characters a table entry names; a byte that starts no well-formed character is
// passed over.
void decodeUtf8Into(std::string_view text, std::vector<char32_t>* characters) {
  size_t at = 0;
  while (at < text.size()) {
    char32_t character = 0;
    const size_t length = platform::decodeUtf8(text.substr(at), &character);
    if (length == 0) {
      ++at;
      continue;
    }
    characters->push_back(character);
    at += length;
  }
}

// Character to glyph, from the table after the glyphs. A glyph's sequences (combining
// forms) are left out: the screen holds single characters.
std::map<char32_t, size_t> psf1Table(const std::vector<uint8_t>& bytes, size_t start,
                                     size_t glyphCount) {
  std::map<char32_t, size_t> table;
  size_t glyph = 0;
  bool inSequence = false;
  for (size_t at = start; at + 1 < bytes.size() && glyph < glyphCount; at += 2) {
    const uint16_t value = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
    if (value == kPsf1Separator) {
      ++glyph;
      inSequence = false;
    } else if (value == kPsf1SequenceStart) {
      inSequence = true;
    } else if (!inSequence) {
      table.emplace(value, glyph);
    }
  }
  return table;
}

std::map<char32_t, size_t> psf2Table(const std::vector<uint8_t>& bytes, size_t start,
                                     size_t glyphCount) {
  std::map<char32_t, size_t> table;
  size_t glyph = 0;
  size_t entryStart = start;
  for (size_t at = start; at < bytes.size() && glyph < glyphCount; ++at) {
    if (bytes[at] != kPsf2Separator) continue;
    const std::string_view entry(reinterpret_cast<const char*>(bytes.data()) + entryStart,
                                 at - entryStart);
    std::vector<char32_t> characters;
    decodeUtf8Into(entry.substr(0, entry.find(static_cast<char>(kPsf2SequenceStart))), &characters);
    for (char32_t character : characters) table.emplace(character, glyph);
    ++glyph;
    entryStart = at + 1;
  }
  return table;
}

// Without a table the glyphs stand in code page order.
std::vector<size_t> glyphForEachCode(const std::map<char32_t, size_t>& table, size_t glyphCount) {
  std::vector<size_t> glyphs(256);
  const auto question = table.find(U'?');
  const size_t fallback = question != table.end() ? question->second : 0;
  for (unsigned code = 0; code < 256; ++code) {
    if (table.empty()) {
      glyphs[code] = code < glyphCount ? code : 0;
      continue;
    }
    const auto found = table.find(platform::cp437ToUnicode(static_cast<uint8_t>(code)));
    glyphs[code] = found != table.end() ? found->second : fallback;
  }
  return glyphs;
}

}  // namespace

bool FontFile::pixelSet(uint8_t code, unsigned x, unsigned y) const {
  const unsigned bytesPerRow = (width + 7) / 8;
  const uint8_t byte = glyphs[code][y * bytesPerRow + x / 8];
  return (byte >> (7 - x % 8)) & 1;
}

std::optional<FontFile> loadFontFile(const std::string& path) {
  const std::optional<std::vector<uint8_t>> bytes = readInflated(path);
  if (!bytes) return std::nullopt;
  return parseFontFile(*bytes);
}

std::optional<FontFile> parseFontFile(const std::vector<uint8_t>& bytes) {
  std::optional<FontLayout> layout = psf1Layout(bytes);
  if (!layout) layout = psf2Layout(bytes);
  if (!layout || layout->width == 0 || layout->height == 0 || layout->glyphCount == 0) {
    return std::nullopt;
  }
  // Divided, not multiplied: sizes of 32 bits each would wrap round in the product.
  const size_t rowBytes = (static_cast<size_t>(layout->width) + 7) / 8;
  if (layout->glyphBytes / rowBytes < layout->height) return std::nullopt;
  const size_t tableStart = layout->glyphsStart + layout->glyphCount * layout->glyphBytes;
  if (tableStart > bytes.size()) return std::nullopt;
  std::map<char32_t, size_t> table;
  if (layout->hasTable) {
    table = layout->psf2 ? psf2Table(bytes, tableStart, layout->glyphCount)
                         : psf1Table(bytes, tableStart, layout->glyphCount);
  }
  FontFile font{layout->width, layout->height, {}};
  for (size_t glyph : glyphForEachCode(table, layout->glyphCount)) {
    const auto start =
        bytes.begin() + static_cast<ptrdiff_t>(layout->glyphsStart + glyph * layout->glyphBytes);
    font.glyphs.emplace_back(start, start + static_cast<ptrdiff_t>(layout->glyphBytes));
  }
  return font;
}

}  // namespace kestrel
