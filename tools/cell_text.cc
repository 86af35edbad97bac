/*
 * Splits a text at its \xHH escapes, converting each stretch between them from UTF-8 as a whole
 * and turning each escape into one cell, in order.
 */
#include "tools/cell_text.h"

#include "platform/hosted/text/cp437.h"

namespace kestrel {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::vector<uint8_t> cellsOfArgument(std::string_view text) {
  std::vector<uint8_t> cells;
  size_t plainStart = 0;
  auto flushPlain = [&](size_t end) {
    const std::vector<uint8_t> plain =
        platform::utf8ToCp437Cells(text.substr(plainStart, end - plainStart));
    cells.insert(cells.end(), plain.begin(), plain.end());
  };
  for (size_t i = 0; i + 3 < text.size(); ++i) {
    if (text[i] != '\\' || text[i + 1] != 'x') continue;
    const int high = hexDigit(text[i + 2]);
    const int low = hexDigit(text[i + 3]);
    if (high < 0 || low < 0) continue;
    flushPlain(i);
    cells.push_back(static_cast<uint8_t>(high * 16 + low));
    plainStart = i + 4;
    // With the loop's own ++i this passes the four characters of the escape, so "\x41" gives one
    // cell, 41, and its digits are not scanned again.
    i += 3;
  }
  flushPlain(text.size());
  return cells;
}

}  // namespace kestrel
