/*
 * Narrows the raw command tail from both sides: the end is found first, then the leading blanks
 * are skipped up to that end. Blanks behind the text stay.
 */
#include "platform/dos/com_program/command_tail.h"

namespace kestrel {
namespace platform {
namespace {

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLongestTail = 127;  // the PSP has 128 bytes for length, text and CR

bool isBlank(uint8_t byte) { return byte == ' ' || byte == '\t'; }

}  // namespace

TextView commandTailText(const uint8_t* tail) {
  uint8_t length = tail[0] < kLongestTail ? tail[0] : kLongestTail;
  const uint8_t* text = tail + 1;
  uint8_t end = 0;
  while (end < length && text[end] != kCarriageReturn) ++end;
  uint8_t start = 0;
  while (start < end && isBlank(text[start])) ++start;
  // For length 10 and " \t NIGHTLY", end is 10 and start 3, which leaves 7 characters.
  return TextView(reinterpret_cast<const char*>(text + start), static_cast<uint16_t>(end - start));
}

TextView firstWord(TextView text) {
  uint16_t length = 0;
  while (length < text.length && !isBlank(text.at(length))) ++length;
  return TextView(text.data, length);
}

}  // namespace platform
}  // namespace kestrel
