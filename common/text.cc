/*
 * Keeps growable texts in platform memory and searches, cuts and changes them. Both forms of
 * append call reserve before they write, so a refused growth leaves the length and bytes alone.
 * The cutting functions copy nothing: their views point into the caller's bytes and must not
 * outlive them. Positions are 1-based for callers and become 0-based offsets inside.
 */
#include "common/text.h"

#include "common/platform.h"

namespace kestrel {

bool TextView::equals(TextView other) const {
  if (length != other.length) return false;
  for (uint16_t i = 0; i < length; ++i) {
    if (data[i] != other.data[i]) return false;
  }
  return true;
}

Text::~Text() { platform::releaseMemory(data_); }

Text::Text(Text&& other) noexcept
    : data_(other.data_), length_(other.length_), capacity_(other.capacity_) {
  // The block now has one owner; left in place, the pointer would be released a second time by the
  // other text's destructor.
  other.data_ = nullptr;
  other.length_ = 0;
  other.capacity_ = 0;
}

Text& Text::operator=(Text&& other) noexcept {
  // Moving a text onto itself would otherwise release the very block it is about to keep.
  if (this != &other) {
    platform::releaseMemory(data_);
    data_ = other.data_;
    length_ = other.length_;
    capacity_ = other.capacity_;
    other.data_ = nullptr;
    other.length_ = 0;
    other.capacity_ = 0;
  }
  return *this;
}

Result<Text> Text::copyOf(TextView source) {
  Text text;
  RETURN_IF_FAILED(text.append(source));
  return text;
}

FileError Text::reserve(uint32_t length) {
  if (length > kMaxTextLength) return FileError::kTextTooLong;
  if (length <= capacity_) return FileError::kNone;
  // Growth by half again keeps a long line's copies few without doubling a 16 KB block
  // into a 32 KB one that a small DOS heap could not hold next to it.
  uint32_t capacity = capacity_ + capacity_ / 2;
  if (capacity < 32) capacity = 32;
  if (capacity < length) capacity = length;
  // Growing from 30000 would ask for 45000 and is cut to 32750, which still covers the length, as
  // that was checked first.
  if (capacity > kMaxTextLength) capacity = kMaxTextLength;
  void* grown = platform::resizeMemory(data_, capacity);
  if (grown == nullptr) return FileError::kOutOfMemory;
  // The members change only once the memory is there. Capacities run 32, 48, 72 when bytes are
  // added singly.
  data_ = static_cast<char*>(grown);
  capacity_ = static_cast<uint16_t>(capacity);
  return FileError::kNone;
}

FileError Text::append(uint8_t byte) {
  RETURN_IF_FAILED(reserve(static_cast<uint32_t>(length_) + 1));
  data_[length_++] = static_cast<char>(byte);
  return FileError::kNone;
}

FileError Text::append(TextView more) {
  // The sum is made in 32 bits: in 16, 32750 + 40000 would wrap to 7214 and pass the limit.
  RETURN_IF_FAILED(reserve(static_cast<uint32_t>(length_) + more.length));
  for (uint16_t i = 0; i < more.length; ++i) data_[length_ + i] = more.data[i];
  length_ = static_cast<uint16_t>(length_ + more.length);
  return FileError::kNone;
}

Result<int16_t> findText(int16_t start, TextView text, TextView pattern) {
  if (start < 1) return FileError::kArgumentOutOfRange;
  if (text.length == 0 || start > text.length) return static_cast<int16_t>(0);
  // This follows the check of the text, so an empty pattern is found at the start position, but
  // never in an empty text.
  if (pattern.length == 0) return start;
  for (uint16_t at = static_cast<uint16_t>(start - 1); at + pattern.length <= text.length; ++at) {
    uint16_t matched = 0;
    while (matched < pattern.length && text.data[at + matched] == pattern.data[matched]) {
      ++matched;
    }
    // Looking for "lo" in "hello" from 1 matches at offset 3 and gives 4.
    if (matched == pattern.length) return static_cast<int16_t>(at + 1);
  }
  return static_cast<int16_t>(0);
}

TextView trimTrailingSpaces(TextView text) {
  uint16_t length = text.length;
  while (length > 0 && text.at(static_cast<uint16_t>(length - 1)) == ' ') --length;
  return TextView(text.data, length);
}

Result<TextView> tailFrom(TextView text, int16_t start) {
  if (start < 1) return FileError::kArgumentOutOfRange;
  // A start past the end is no failure: the rest is simply empty.
  if (start > text.length) return TextView(text.data, 0);
  uint16_t skipped = static_cast<uint16_t>(start - 1);
  return TextView(text.data + skipped, static_cast<uint16_t>(text.length - skipped));
}

Result<TextView> slice(TextView text, int16_t start, int16_t count) {
  if (count < 0) return FileError::kArgumentOutOfRange;
  ASSIGN_OR_RETURN(TextView tail, tailFrom(text, start));
  // A count beyond the tail changes nothing: "hello" from 4 with count 10 gives "lo".
  if (count < tail.length) tail.length = static_cast<uint16_t>(count);
  return tail;
}

Result<TextView> leftPart(TextView text, int16_t count) {
  if (count < 0) return FileError::kArgumentOutOfRange;
  if (count < text.length) text.length = static_cast<uint16_t>(count);
  return text;
}

namespace {

// The accented lower-case letters that have an upper-case form in code page 437 (a, o
// and u umlaut, e acute, n tilde, a ring, c cedilla), and those forms.
constexpr uint8_t kAccentedLower[] = {0x84, 0x94, 0x81, 0x82, 0xA4, 0x86, 0x87};
// Paired with kAccentedLower by index, so both arrays must keep the same order and size.
constexpr uint8_t kAccentedUpper[] = {0x8E, 0x99, 0x9A, 0x90, 0xA5, 0x8F, 0x80};

uint8_t upperCaseOf(uint8_t byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<uint8_t>(byte - 'a' + 'A');
  for (size_t i = 0; i < sizeof kAccentedLower; ++i) {
    if (byte == kAccentedLower[i]) return kAccentedUpper[i];
  }
  return byte;
}

}  // namespace

void upperCase(Text& text) {
  // Each byte is replaced by exactly one, so the length stays and no memory is needed.
  for (uint16_t i = 0; i < text.length(); ++i) text.setAt(i, upperCaseOf(text.at(i)));
}

}  // namespace kestrel
