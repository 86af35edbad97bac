/*
 * Turns UTF-8 text into the bytes a person's console tools show. readersCodePage tests a code page
 * by encoding the box characters in it, and textForReader converts through the same helper after
 * putting a CR before each LF.
 */
#include "platform/windows/outcome/reader_text.h"

#include <windows.h>

#include "platform/windows/text/utf16.h"

namespace kestrel {
namespace platform {
namespace {

constexpr wchar_t kBoxCharacters[] = L"\u2550\u2551\u2554\u2557\u255A\u255D";  // ═║╔╗╚╝

// No "best fit" (an α shown as a): a path is either shown as it is or marked.
std::string encoded(std::wstring_view wide, unsigned codePage, bool* lacking) {
  // For UTF-8, Windows rejects both a replacement character and the request to report its use, so
  // these are passed only for other code pages, where '?' marks what is lacking.
  const bool utf8 = codePage == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* unknown = utf8 ? nullptr : "?";
  BOOL usedUnknown = FALSE;
  BOOL* noteUnknown = utf8 ? nullptr : &usedUnknown;
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, unknown, noteUnknown);
  std::string bytes(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) {
    WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, unknown,
                        noteUnknown);
  }
  // A conversion that fails outright counts as lacking, so an unusable code page is not taken for
  // one that holds the box.
  if (lacking != nullptr) *lacking = length <= 0 || usedUnknown;
  return bytes;
}

}  // namespace

bool holdsBoxCharacters(unsigned codePage) {
  bool lacking = true;
  encoded(kBoxCharacters, codePage, &lacking);
  return !lacking;
}

unsigned readersCodePage() {
  const unsigned console = GetConsoleOutputCP();  // 0 without a console
  const unsigned codePage = console != 0 ? console : GetOEMCP();
  return holdsBoxCharacters(codePage) ? codePage : CP_UTF8;
}

std::string textForReader(std::string_view utf8, unsigned codePage) {
  std::string lines;
  for (const char byte : utf8) {
    if (byte == '\n') lines += '\r';
    lines += byte;
  }
  return encoded(wideOfUtf8(lines), codePage, nullptr);
}

}  // namespace platform
}  // namespace kestrel
