/*
 * Turns a screen's cells into UTF-8 lines, dropping colours, trailing blanks and the blank rows
 * above and below the text. The transcript goes over the rows twice, first to find the range to
 * print and then to print it.
 */
#include "platform/hosted/screen/plain_rows.h"

#include <optional>

#include "platform/hosted/text/cp437.h"

namespace kestrel {
namespace platform {

std::string screenRowText(const ScreenImage& screen, uint8_t row) {
  std::string line;
  for (uint8_t column = 0; column < screen.columns; ++column) {
    line += cp437ToUtf8(screen.at(row, column).character);
  }
  // For a row of blanks the search gives npos, and npos + 1 wraps to 0, so the whole line is
  // erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::string transcriptOf(const ScreenImage& screen) {
  std::optional<uint8_t> first;
  uint8_t last = 0;
  for (uint8_t row = 0; row < screen.rows; ++row) {
    if (screenRowText(screen, row).empty()) continue;
    if (!first) first = row;
    last = row;
  }
  std::string transcript;
  if (!first) return transcript;
  for (unsigned row = *first; row <= last; ++row) {
    transcript += screenRowText(screen, static_cast<uint8_t>(row)) + "\n";
  }
  return transcript;
}

}  // namespace platform
}  // namespace kestrel
