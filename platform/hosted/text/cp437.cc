/*
 * Converts between code page 437 bytes and Unicode, as single characters and as UTF-8 text. One
 * table of 256 characters serves both directions: cp437ToUnicode indexes it and unicodeToCp437
 * searches it. On the way to the screen, utf8ToCp437Cells takes one sequence at a time through
 * decodeUtf8 and passes the character to appendCells, which decides how many cells it fills.
 * Nothing but constant tables is shared, so the calls may come in any order.
 */
#include "platform/hosted/text/cp437.h"

#include <stddef.h>

namespace kestrel {
namespace platform {
namespace {

// This is also the code of a real question mark, so the cells alone do not tell a replaced
// character from a typed one.
constexpr uint8_t kUnknown = '?';

// Code 0 is drawn blank, like a cleared cell.
constexpr char32_t kUnicodeForCode[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Both ends belong to the range, so a single character has first equal to last.
struct CodePointRange {
  char32_t first;
  char32_t last;
};

// Looks at the ranges one after another, so a table need not be sorted.
bool inRanges(char32_t character, const CodePointRange* ranges, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (character >= ranges[i].first && character <= ranges[i].last) return true;
  }
  return false;
}

// Enough of the East Asian Wide and Fullwidth blocks to keep terminal columns in step.
bool isWide(char32_t character) {
  // The gaps matter: the half-width forms from 0xFF61 lie between two ranges and so take one cell.
  static constexpr CodePointRange kWide[] = {
      {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
      {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
      {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
  };
  return inRanges(character, kWide, sizeof kWide / sizeof kWide[0]);
}

bool isZeroWidth(char32_t character) {
  static constexpr CodePointRange kZeroWidth[] = {
      {0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x2060, 0x2064},
      {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF},
  };
  return inRanges(character, kZeroWidth, sizeof kZeroWidth / sizeof kZeroWidth[0]);
}

// Both width checks come before the table lookup; without them a combining mark would become a '?'
// of its own and a wide character would fill one cell, shifting the rest of the row.
void appendCells(char32_t character, std::vector<uint8_t>* cells) {
  if (isZeroWidth(character)) return;
  if (isWide(character)) {
    cells->insert(cells->end(), 2, kUnknown);
    return;
  }
  cells->push_back(unicodeToCp437(character).value_or(kUnknown));
}

}  // namespace

namespace {

// Matches the bit pattern 10xxxxxx, which is 0x80 to 0xBF.
bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// The lead byte gives the length and the top bits, and each further byte adds six. For E2 95 94
// the value goes 0x2, 0x95, 0x2554. The first byte is read before any size check, hence the need
// for a non-empty text, and `character` is left unwritten when 0 is returned.
size_t decodeUtf8(std::string_view text, char32_t* character) {
  const uint8_t lead = static_cast<uint8_t>(text[0]);
  size_t length;
  char32_t value;
  // The least value that needs this length; a smaller one is an overlong form, as C0 AF is for
  // 0x2F.
  char32_t smallest;
  if (lead < 0x80) {
    *character = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    // A continuation byte with no lead, or 0xF8 and above.
    return 0;
  }
  // Must come before the loop, which reads up to `length` bytes without checking the end.
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    if (!isContinuation(byte)) return 0;
    value = (value << 6) | (byte & 0x3F);
  }
  // Checked on the finished value: F4 90 80 80 gives 0x110000 and ED A0 80 gives 0xD800, both
  // refused.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *character = value;
  return length;
}

char32_t cp437ToUnicode(uint8_t code) { return kUnicodeForCode[code]; }

// The first match of a linear search wins. Control characters find none, since the table holds
// pictures at those codes: U+0009 has no code although code 0x09 has a glyph. The counter is an
// int because a uint8_t would wrap from 255 to 0 and never end the loop.
std::optional<uint8_t> unicodeToCp437(char32_t character) {
  // The search starts at code 1: code 0 is drawn as the same blank as 0x20, and a blank
  // must always come back as 0x20.
  for (int code = 1; code < 256; ++code) {
    if (kUnicodeForCode[code] == character) return static_cast<uint8_t>(code);
  }
  return std::nullopt;
}

std::string cp437ToUtf8(uint8_t code) { return utf8Of(cp437ToUnicode(code)); }

std::string utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Every glyph of the page, and of the console's fonts, lies in the Basic
    // Multilingual Plane.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Line breaks do not survive: byte 0x0A comes out as the glyph U+25D9, so a caller that wants
// lines has to add them afterwards.
std::string cp437TextToUtf8(std::string_view text) {
  std::string utf8;
  for (const char byte : text) utf8 += cp437ToUtf8(static_cast<uint8_t>(byte));
  return utf8;
}

std::vector<uint8_t> utf8ToCp437Cells(std::string_view text) {
  std::vector<uint8_t> cells;
  while (!text.empty()) {
    char32_t character;
    size_t taken = decodeUtf8(text, &character);
    if (taken == 0) {
      cells.push_back(kUnknown);
      // Only one byte is skipped, so decoding starts again at the very next one and text after a
      // broken sequence is kept: E2 95 'x' gives '?', '?', 'x'.
      taken = 1;
    } else {
      appendCells(character, &cells);
    }
    text.remove_prefix(taken);
  }
  return cells;
}

}  // namespace platform
}  // namespace kestrel
