// readItem over a file of arbitrary bytes, against a plain model of items and
// separators, and toNumber of every item and of the bytes themselves.

#include <math.h>
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "common/number_text.h"
#include "common/text_file.h"
#include "common/work_files.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch_file.h"
#include "tests/support/x87_reference.h"

namespace kestrel {
namespace fuzz {
namespace {

bool isLeadingBlank(uint8_t byte) { return byte == ' ' || byte == '\t' || byte == '\n'; }

bool hasDigit(TextView text) {
  for (uint16_t i = 0; i < text.length; ++i) {
    if (text.at(i) >= '0' && text.at(i) <= '9') return true;
  }
  return false;
}

// Checks properties that must hold for any text rather than an exact value, so it can run on raw
// input as well as on items.
void checkNumber(TextView text) {
  X87 value = toX87(toNumber(text));  // checked with the x87's own functions
  check(!isnan(value), "a number is never NaN");
  check(isfinite(value), "a number is finite: too large is 2^127");
  uint16_t at = 0;
  while (at < text.length && isLeadingBlank(text.at(at))) ++at;
  // Such a number can be negative without a minus sign, so it returns before the sign checks
  // below.
  if (at < text.length && text.at(at) == '&') {
    check(value == floorl(value) && value >= -32768 && value <= 32767,
          "an ampersand number is a signed 16-bit whole number");
    return;
  }
  if (!hasDigit(text)) check(value == 0, "a text without digits is 0");
  if (at < text.length && text.at(at) == '-') {
    // Zero is allowed, since a minus sign may have no digits behind it.
    check(value <= 0, "a minus sign gives no positive number");
  } else {
    check(value >= 0, "no minus sign, no negative number");
  }
}

bool holdsAny(TextView text, const char* bytes) {
  for (uint16_t i = 0; i < text.length; ++i) {
    for (const char* b = bytes; *b != 0; ++b) {
      // The cast keeps bytes from 80h up from comparing as negative where char is signed.
      if (text.at(i) == static_cast<uint8_t>(*b)) return true;
    }
  }
  return false;
}

void checkItem(TextView item) {
  check(item.length <= kMaxTextLength, "an item fits in a text");
  // A quoted item stops at its closing quote; an unquoted one at a separator.
  check(!(holdsAny(item, "\"") && holdsAny(item, ",\r\n\t")),
        "no item holds both a quote and a separator");
  checkNumber(item);
}

struct ModelItems {
  std::vector<std::string> items;
  // Running out of data is the normal end; modelItems changes this only for an over-long item.
  FileError after = FileError::kInputPastEnd;
};

// Searches a std::string, so a 0 byte in the data never matches; strchr would find the terminator
// in any set.
void skipWhile(const std::string& bytes, size_t& at, const char* skipped) {
  while (at < bytes.size() && std::string(skipped).find(bytes[at]) != std::string::npos) ++at;
}

// One item from `at`; false at the end of the data.
bool modelItem(const std::string& bytes, size_t& at, std::string& item) {
  skipWhile(bytes, at, " ");
  // A 1Ah ends the data only here, in front of an item, and is not passed over, so later calls
  // stop at it too.
  if (at >= bytes.size() || bytes[at] == '\x1a') return false;
  if (bytes[at] == '"') {
    // For "a,b",c the closing quote is at 4, the item is the 3 bytes from 1, and reading goes on
    // at 5. Without a closing quote the item runs to the end of the data.
    size_t close = bytes.find('"', at + 1);
    size_t end = close == std::string::npos ? bytes.size() : close;
    item = bytes.substr(at + 1, end - at - 1);
    at = close == std::string::npos ? end : close + 1;
    skipWhile(bytes, at, " \t\n");
  } else {
    // Line feeds and tabs are passed over but not kept. This branch appends, so the item must come
    // in empty.
    for (; at < bytes.size() && std::string(",\r\x1a").find(bytes[at]) == std::string::npos; ++at) {
      if (bytes[at] != '\n' && bytes[at] != '\t') item += bytes[at];
    }
  }
  // Takes one separator at most, with CR LF counting as one. In "q"x nothing is taken and x starts
  // the next item.
  if (at < bytes.size() && bytes[at] == ',') {
    ++at;
  } else if (at < bytes.size() && bytes[at] == '\r') {
    ++at;
    if (at < bytes.size() && bytes[at] == '\n') ++at;
  }
  return true;
}

ModelItems modelItems(const std::string& bytes) {
  ModelItems model;
  size_t at = 0;
  std::string item;
  while (modelItem(bytes, at, item)) {
    if (item.size() > kMaxTextLength) {
      model.after = FileError::kTextTooLong;
      break;
    }
    model.items.push_back(item);
    item.clear();
  }
  return model;
}

}  // namespace

int fuzzOneInput(const uint8_t* data, size_t size) {
  enterScratchDirectory();
  FuzzInput whole{data, size};
  // Cut to the longest text; whole advances its own copies, so data and size still cover the full
  // input for the file.
  checkNumber(whole.takeText(kMaxTextLength));

  writeScratchFile("BATSTART", data, size);
  FileService files;
  // Written as BATSTART, the file must also be found by a lower-case name with a drive.
  check(openForInput(files, 1, "F:\\batstart") == FileError::kNone, "the file opens");
  ModelItems model = modelItems(std::string(reinterpret_cast<const char*>(data), size));
  size_t taken = 0;
  for (size_t count = 0;; ++count) {
    // For two commas, two empty items are read and the third read fails with count 2, just equal
    // to size.
    check(count <= size, "every item read takes a byte, so the loop ends");
    Result<Text> item = readItem(files, 1);
    if (!item.ok()) {
      check(item.error == FileError::kInputPastEnd || item.error == FileError::kTextTooLong,
            "reading fails only past the end or on an over-long item");
      check(item.error == model.after && count == model.items.size(),
            "reading ends where the model's does");
      break;
    }
    checkItem(item.value.view());
    // The count is compared first, so the model is not indexed past its end.
    check(count < model.items.size() && asString(item.value.view()) == model.items[count],
          "each item is the model's");
    taken += item.value.length();
    // For a,b the second item gives 2 bytes taken plus count 1, exactly the 3 bytes of input.
    check(taken + count <= size, "items and their separators fit in the input");
  }
  check(closeAll(files) == FileError::kNone, "the file closes");
  return 0;
}

}  // namespace fuzz
}  // namespace kestrel
