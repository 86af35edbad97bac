/*
 * Writes a failure code and a place to the console as one decimal message, after setting the
 * colours and ending the current line.
 */
#include "common/fatal_message.h"

namespace kestrel {
namespace {

constexpr int16_t kLightGrey = 7;
constexpr int16_t kBlack = 0;

// The decimal digits of a number, without sign or blanks.
TextView decimal(uint16_t number, char (&digits)[5]) {
  // Filled from the back, lowest digit first; five places hold 65535, and zero still gets one
  // digit.
  uint16_t start = 5;
  do {
    digits[--start] = static_cast<char>('0' + number % 10);
    number = static_cast<uint16_t>(number / 10);
  } while (number != 0);
  return TextView(digits + start, static_cast<uint16_t>(5 - start));
}

}  // namespace

void writeFatalMessage(Console& console, FileError code, uint16_t place) {
  char digits[5];
  (void)setColors(console, kLightGrey, kBlack);
  endLine(console);
  writeText(console, "Error ");
  writeText(console, decimal(codeOf(code), digits));
  writeText(console, " at pgm-ctr: ");
  writeText(console, decimal(place, digits));
}

}  // namespace kestrel
