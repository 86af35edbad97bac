#ifndef KESTREL_PLATFORM_HOSTED_TEXT_CP437_H_
#define KESTREL_PLATFORM_HOSTED_TEXT_CP437_H_

// The host's terminals speak UTF-8; the screen the programs see holds code page 437.

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {
namespace platform {

// What the PC shows for `code`. 0x00 shows as a blank, so it comes back as 0x20.
char32_t cp437ToUnicode(uint8_t code);

// The code that shows `character`, if code page 437 has one.
std::optional<uint8_t> unicodeToCp437(char32_t character);

std::string cp437ToUtf8(uint8_t code);

// A character of the Basic Multilingual Plane in UTF-8.
std::string utf8Of(char32_t character);

// The bytes of the well-formed UTF-8 sequence at the front of `text` (not empty), its
// character in `character`; 0 for none: overlong forms and surrogates are not well-formed.
size_t decodeUtf8(std::string_view text, char32_t* character);

// Each byte of `text` as the glyph the PC shows for it: no control byte comes out.
std::string cp437TextToUtf8(std::string_view text);

// The cells `text` fills on a screen: a wide East Asian character fills two, a
// combining mark none; what code page 437 cannot show, and each byte that is not
// UTF-8, becomes '?'.
std::vector<uint8_t> utf8ToCp437Cells(std::string_view text);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_HOSTED_TEXT_CP437_H_
