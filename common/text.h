#ifndef KESTREL_COMMON_TEXT_H_
#define KESTREL_COMMON_TEXT_H_

#include <stddef.h>
#include <stdint.h>

#include "common/failure.h"

namespace kestrel {

constexpr uint16_t kMaxTextLength = 32750;

// Bytes with a meaning of their own in the files and texts of the system.
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kEndOfData = 0x1A;  // ends what is read of a file
constexpr uint8_t kSpace = 0x20;
constexpr uint8_t kQuote = 0x22;
constexpr uint8_t kComma = 0x2C;

// Bytes owned by someone else: a literal, or a part of a Text that outlives the view.
struct TextView {
  constexpr TextView() : data(nullptr), length(0) {}
  constexpr TextView(const char* bytes, uint16_t count) : data(bytes), length(count) {}
  template <size_t N>
  constexpr TextView(const char (&literal)[N])  // NOLINT: literals are texts
      : data(literal), length(static_cast<uint16_t>(N - 1)) {}

  uint8_t at(uint16_t index) const { return static_cast<uint8_t>(data[index]); }
  bool equals(TextView other) const;

  const char* data;
  uint16_t length;
};

// A text of the system: 0 to kMaxTextLength bytes of code page 437, held in the
// platform's memory.
class Text {
 public:
  Text() : data_(nullptr), length_(0), capacity_(0) {}
  ~Text();
  Text(Text&& other) noexcept;
  Text& operator=(Text&& other) noexcept;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  static Result<Text> copyOf(TextView source);

  uint16_t length() const { return length_; }
  uint8_t at(uint16_t index) const { return static_cast<uint8_t>(data_[index]); }
  TextView view() const { return TextView(data_, length_); }

  // Fail with kTextTooLong past kMaxTextLength bytes and with kOutOfMemory when no memory
  // is left; the text is unchanged then.
  FileError append(uint8_t byte);
  FileError append(TextView more);

  void setAt(uint16_t index, uint8_t byte) { data_[index] = static_cast<char>(byte); }

 private:
  FileError reserve(uint32_t length);

  char* data_;
  uint16_t length_;
  uint16_t capacity_;
};

// 1-based position of the first `pattern` at or after `start`; 0 when there is none.
Result<int16_t> findText(int16_t start, TextView text, TextView pattern);

// The text without the kSpace bytes at its end.
TextView trimTrailingSpaces(TextView text);

// The bytes from `start` (1-based) to the end; kArgumentOutOfRange for a start below 1.
Result<TextView> tailFrom(TextView text, int16_t start);

// At most `count` bytes from `start` (1-based); kArgumentOutOfRange for a count below 0
// or a start below 1.
Result<TextView> slice(TextView text, int16_t start, int16_t count);

// The first `count` bytes; kArgumentOutOfRange for a count below 0.
Result<TextView> leftPart(TextView text, int16_t count);

// a to z and the accented lower-case letters that have an upper-case form in code
// page 437 (\x84 \x94 \x81 \x82 \xA4 \x86 \x87), in place.
void upperCase(Text& text);

}  // namespace kestrel

#endif  // KESTREL_COMMON_TEXT_H_
