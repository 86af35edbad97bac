/*
 * Splits text at ASCII blanks and turns a word into a number, with no allocation but the vector of
 * words. The words are views into the caller's text, which must outlive them.
 */
#include "platform/posix/screen/words.h"

#include <limits>

namespace kestrel {
namespace platform {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && isBlank(text[at])) ++at;
    size_t start = at;
    while (at < text.size() && !isBlank(text[at])) ++at;
    // Blanks at the end of the text leave an empty stretch here, which is no word.
    if (at > start) words.push_back(text.substr(start, at - start));
  }
  return words;
}

std::optional<long long> wholeNumberOf(std::string_view word) {
  bool negative = !word.empty() && word[0] == '-';
  if (!word.empty() && (word[0] == '-' || word[0] == '+')) word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  unsigned long long value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    unsigned digit = static_cast<unsigned>(c - '0');
    // Tested before multiplying, since unsigned arithmetic would wrap unnoticed.
    if (value > (std::numeric_limits<unsigned long long>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  // The limit holds for both signs, so the negation below cannot overflow; the lowest long long is
  // refused too.
  if (value > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
    return std::nullopt;
  }
  long long number = static_cast<long long>(value);
  return negative ? -number : number;
}

}  // namespace platform
}  // namespace kestrel
