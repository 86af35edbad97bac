/*
 * Turns a code page 437 code into what a terminal is sent, and chooses between the two glyph sets.
 * terminalGlyph either hands the code to cp437ToUtf8 or picks one ASCII character. The choice runs
 * from glyphSetOfLocale, which gathers the installed character set and the locale's name, through
 * glyphSetFor to namesUtf8. On the way the process's LC_CTYPE locale is changed and put back.
 */
#include "platform/posix/screen/terminal_glyphs.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>

#include "platform/posix/screen/cp437.h"

namespace kestrel {
namespace platform {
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
// Marks a gap inside the tables only: a real underscore, 5Fh, is returned as itself without a
// lookup.
constexpr char kNoLookAlike = '_';
constexpr uint8_t kHouse = 0x7F;

char lookAlikeIn(const char* table, uint8_t index) {
  return table[index] == kNoLookAlike ? '?' : table[index];
}

char asciiLookAlike(uint8_t code) {
  if (code < 0x20) return lookAlikeIn(kAsciiForLowCodes, code);
  if (code == kHouse) return '?';
  // The table starts at 80h, so C9h reads index 49h, a '+'.
  if (code >= 0x80) return lookAlikeIn(kAsciiForHighCodes, static_cast<uint8_t>(code - 0x80));
  return static_cast<char>(code);
}

// The first variable with a value wins, in the order POSIX gives them; an empty one counts as
// unset.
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
  // Copied, as the next setlocale call may overwrite the string behind the pointer.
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
    // Dropping both separators lets one search do: "en_US.UTF-8" folds to "enus.utf8".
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
