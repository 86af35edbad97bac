// findLogPath and the text helpers, each against a plain std::string model.
// Each step: an op byte, a text (a length byte, then the bytes) and the numbers it needs.

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "common/text.h"
#include "common/work_files.h"
#include "fuzz/fuzz_input.h"

namespace kestrel {
namespace fuzz {
namespace {

// An empty part passes whatever its pointer, since it has no bytes to read. Any other part may end
// exactly at the end of `whole`, but not beyond it.
bool liesInside(TextView part, TextView whole) {
  return part.length == 0 ||
         (part.data >= whole.data && part.data + part.length <= whole.data + whole.length);
}

// The order matters: success comes first, then the bounds, and only then does asString read the
// bytes, so a view outside `whole` stops the run before it is followed.
void checkView(const Result<TextView>& got, TextView whole, const std::string& expected,
               const char* what) {
  check(got.ok(), what);
  check(liesInside(got.value, whole), "a part lies inside its text");
  check(asString(got.value) == expected, what);
}

void checkLogPath(TextView line) {
  std::string bytes = asString(line);
  Result<LogPathMatch> match = findLogPath(line);
  size_t option = bytes.find("/b=");
  if (option == std::string::npos) {
    check(match.ok() && !match.value.found, "a line without the option names no log");
    return;
  }
  // The byte behind "/b=" is skipped as the opening quote.
  size_t start = option + 4;
  // In `/b="F:\A.LOG"` the option is at 0, so `start` is 4, the closing quote is at 12 and the
  // path is the 8 bytes between.
  size_t quote = start <= bytes.size() ? bytes.find('"', start) : std::string::npos;
  check(match.ok() && match.value.found, "a path is found behind every option");
  TextView path = match.value.path;
  check(liesInside(path, line), "a path lies inside its line");
  check(asString(path).find('"') == std::string::npos, "a path holds no quote");
  if (quote == std::string::npos) {
    // When the line ends right behind "/b=", `start` is one past the size, where substr would
    // throw; the expected path is then empty.
    const std::string rest = start < bytes.size() ? bytes.substr(start) : std::string();
    check(asString(path) == rest, "an unclosed path runs to the line's end");
    return;
  }
  check(asString(path) == bytes.substr(start, quote - start), "the path runs up to the quote");
}

// Positions count from 1 and 0 means no match: "ca" in "abcabc" from 2 is searched from index 1,
// found at index 2 and expected as 3.
void checkFindText(TextView text, TextView pattern, int16_t start) {
  Result<int16_t> found = findText(start, text, pattern);
  if (start < 1) {
    check(found.error == FileError::kArgumentOutOfRange, "findText before 1 fails with 5");
    return;
  }
  check(found.ok(), "findText from 1 on answers");
  int16_t expected = 0;
  // std::string finds an empty pattern even at the very end of a text, so this guard makes the
  // expected answer 0 for an empty text or a start behind the last byte.
  if (text.length != 0 && start <= text.length) {
    size_t at = asString(text).find(asString(pattern), static_cast<size_t>(start - 1));
    if (at != std::string::npos) expected = static_cast<int16_t>(at + 1);
  }
  check(found.value == expected, "findText finds the first match at or after start");
}

void checkTrim(TextView text) {
  std::string bytes = asString(text);
  size_t kept = bytes.find_last_not_of(' ');
  // A text of nothing but spaces has no last other byte, and keeps 0 bytes.
  kept = kept == std::string::npos ? 0 : kept + 1;
  TextView trimmed = trimTrailingSpaces(text);
  check(liesInside(trimmed, text) && (trimmed.length == 0 || trimmed.data == text.data),
        "a trimmed text is a prefix");
  check(asString(trimmed) == bytes.substr(0, kept), "only the spaces at the end go");
}

void checkParts(TextView text, int16_t start, int16_t count) {
  std::string bytes = asString(text);
  // A start behind the end is no error but gives an empty tail; the guard also keeps substr from
  // throwing.
  std::string tail = start >= 1 && static_cast<size_t>(start) <= bytes.size()
                         ? bytes.substr(static_cast<size_t>(start - 1))
                         : std::string();
  Result<TextView> fromStart = tailFrom(text, start);
  if (start < 1) {
    check(fromStart.error == FileError::kArgumentOutOfRange, "tailFrom before 1 fails with 5");
  } else {
    checkView(fromStart, text, tail, "tailFrom gives the bytes from start");
  }
  Result<TextView> part = slice(text, start, count);
  // A negative count has to be ruled out before the cast below, which would turn it into a huge
  // size. A count that is too large is cut to what is left: 10 bytes from 4 of "abcde" give "de".
  if (start < 1 || count < 0) {
    check(part.error == FileError::kArgumentOutOfRange, "slice out of range fails with 5");
  } else {
    checkView(part, text, tail.substr(0, static_cast<size_t>(count)), "slice gives count bytes");
  }
  Result<TextView> left = leftPart(text, count);
  if (count < 0) {
    check(left.error == FileError::kArgumentOutOfRange, "leftPart below 0 fails with 5");
  } else {
    checkView(left, text, bytes.substr(0, static_cast<size_t>(count)), "leftPart is a prefix");
  }
}

// No second byte of a pair is also a first byte or a small letter, so applying the mapping again
// changes nothing, which checkUpperCase relies on.
uint8_t upperCaseModel(uint8_t byte) {
  static const uint8_t kPairs[][2] = {{0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A}, {0x82, 0x90},
                                      {0xA4, 0xA5}, {0x86, 0x8F}, {0x87, 0x80}};
  if (byte >= 'a' && byte <= 'z') return static_cast<uint8_t>(byte - 'a' + 'A');
  for (const auto& pair : kPairs) {
    if (byte == pair[0]) return pair[1];
  }
  return byte;
}

void checkUpperCase(TextView text) {
  // upperCase works in place, so it gets a copy and `text` keeps the bytes to compare with.
  Result<Text> copy = Text::copyOf(text);
  check(copy.ok(), "a short text can be copied");
  upperCase(copy.value);
  check(copy.value.length() == text.length, "upper-casing keeps the length");
  for (uint16_t i = 0; i < text.length; ++i) {
    check(copy.value.at(i) == upperCaseModel(text.at(i)), "each byte takes its capital");
  }
  std::string once = asString(copy.value.view());
  upperCase(copy.value);
  check(asString(copy.value.view()) == once, "upper-casing twice changes nothing more");
}

}  // namespace

int fuzzOneInput(const uint8_t* data, size_t size) {
  FuzzInput input{data, size};
  while (!input.empty()) {
    // Each round takes at least this byte, so the loop ends; a step cut short by the end of the
    // input runs with zeros and empty texts.
    uint8_t op = input.takeByte();
    TextView text = input.takeShortText();
    switch (op % 5) {
      case 0:
        checkLogPath(text);
        break;
      case 1: {
        // Read as signed, the byte gives starts from -128 to 127, so the failing ones below 1 come
        // up often.
        int16_t start = static_cast<int8_t>(input.takeByte());
        checkFindText(text, input.takeShortText(), start);
        break;
      }
      case 2:
        checkTrim(text);
        break;
      case 3: {
        // Taken in a statement of its own because the order in which call arguments are evaluated
        // is not fixed, and the same input must always mean the same step.
        int16_t start = input.takeInt16();
        checkParts(text, start, input.takeInt16());
        break;
      }
      case 4:
        checkUpperCase(text);
        break;
    }
  }
  return 0;
}

}  // namespace fuzz
}  // namespace kestrel
