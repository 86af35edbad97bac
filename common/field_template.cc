#include "common/field_template.h"

#include "common/extended_real.h"

namespace kestrel {
namespace {

constexpr uint8_t kDigitMark = '#';
constexpr uint8_t kWholeTextMark = '&';
constexpr uint8_t kFixedTextEdge = '\\';
constexpr uint8_t kOverflowMark = '%';

// 2^64: below it a whole real's digits come out exactly (a tenth of it is never off by
// a whole one), and no field needs more than 20 characters.
constexpr Real kLargestShown = Real::fromBits(0x403F, 0x8000000000000000ull);
constexpr Real kHalf = Real::fromBits(0x3FFE, 0x8000000000000000ull);
constexpr uint16_t kMostDigits = 21;  // a sign and 20 digits

struct NumberDigits {
  char bytes[kMostDigits];
  uint16_t length;
};

bool beginsFixedTextField(TextView text, uint16_t at) {
  if (text.at(at) != kFixedTextEdge || at + 1 >= text.length) return false;
  uint8_t next = text.at(static_cast<uint16_t>(at + 1));
  return next == ' ' || next == kFixedTextEdge;
}

bool beginsTextField(TextView text, uint16_t at) {
  return text.at(at) == kWholeTextMark || beginsFixedTextField(text, at);
}

bool beginsField(TextView text, uint16_t at) {
  return text.at(at) == kDigitMark || beginsTextField(text, at);
}

// Positions of the complete "\ ... \" field at `at`; 0 when it is not closed by a second
// "\" behind nothing but spaces.
uint16_t fixedFieldWidth(TextView text, uint16_t at) {
  uint16_t end = static_cast<uint16_t>(at + 1);
  while (end < text.length && text.at(end) == ' ') ++end;
  if (end >= text.length || text.at(end) != kFixedTextEdge) return 0;
  return static_cast<uint16_t>(end - at + 1);
}

uint16_t digitRunLength(TextView text, uint16_t at) {
  uint16_t end = at;
  while (end < text.length && text.at(end) == kDigitMark) ++end;
  return static_cast<uint16_t>(end - at);
}

// Halves go away from zero here, unlike everywhere else in the system.
Real roundHalfAwayFromZero(Real value) {
  Real magnitude = value < 0 ? -value : value;
  Real whole = floorOf(magnitude);
  if (magnitude - whole >= kHalf) whole += 1;
  return value < 0 ? -whole : whole;
}

// The rounded number as "-" and digits; 5 for a number too large to show or not a number.
Result<NumberDigits> digitsOf(Real number) {
  Real whole = roundHalfAwayFromZero(number);
  bool negative = whole < 0;
  Real magnitude = negative ? -whole : whole;
  if (!(magnitude < kLargestShown)) return FileError::kArgumentOutOfRange;

  char reversed[kMostDigits];
  uint16_t count = 0;
  do {
    Real tenth = floorOf(magnitude / 10);
    reversed[count++] = static_cast<char>('0' + wholeInRange(magnitude - tenth * 10));
    magnitude = tenth;
  } while (magnitude != 0);
  if (negative) reversed[count++] = '-';

  NumberDigits digits;
  digits.length = count;
  for (uint16_t i = 0; i < count; ++i) digits.bytes[i] = reversed[count - 1 - i];
  return digits;
}

FileError appendSpaces(Text& piece, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) RETURN_IF_FAILED(piece.append(' '));
  return FileError::kNone;
}

FileError appendNumberField(Text& piece, const NumberDigits& digits, uint16_t width) {
  if (digits.length > width) {
    RETURN_IF_FAILED(piece.append(kOverflowMark));
  } else {
    RETURN_IF_FAILED(appendSpaces(piece, static_cast<uint16_t>(width - digits.length)));
  }
  return piece.append(TextView(digits.bytes, digits.length));
}

FileError appendFixedTextField(Text& piece, TextView value, uint16_t width) {
  if (value.length >= width) return piece.append(TextView(value.data, width));
  RETURN_IF_FAILED(piece.append(value));
  return appendSpaces(piece, static_cast<uint16_t>(width - value.length));
}

TextView between(TextView text, uint16_t from, uint16_t to) {
  return TextView(text.data + from, static_cast<uint16_t>(to - from));
}

// Adds the literal behind the field and moves the position to the next field, or back
// to the start when the template has no further field.
Result<Text> finishPiece(FieldTemplate& fields, uint16_t afterField, Text piece) {
  TextView text = fields.text;
  uint16_t at = afterField;
  while (at < text.length && !beginsField(text, at)) ++at;
  RETURN_IF_FAILED(piece.append(between(text, afterField, at)));
  fields.position = at < text.length ? at : 0;
  return piece;
}

}  // namespace

Result<Text> applyTemplate(FieldTemplate& fields, Real number) {
  TextView text = fields.text;
  uint16_t at = fields.position;
  while (at < text.length && text.at(at) != kDigitMark) {
    if (beginsTextField(text, at)) return FileError::kArgumentOutOfRange;
    ++at;
  }
  if (at >= text.length) return FileError::kArgumentOutOfRange;
  uint16_t width = digitRunLength(text, at);
  ASSIGN_OR_RETURN(NumberDigits digits, digitsOf(number));

  Text piece;
  RETURN_IF_FAILED(piece.append(between(text, fields.position, at)));
  RETURN_IF_FAILED(appendNumberField(piece, digits, width));
  return finishPiece(fields, static_cast<uint16_t>(at + width), move(piece));
}

Result<Text> applyTemplate(FieldTemplate& fields, TextView value) {
  TextView text = fields.text;
  uint16_t at = fields.position;
  while (at < text.length && text.at(at) != kWholeTextMark && text.at(at) != kFixedTextEdge) {
    if (text.at(at) == kDigitMark) return FileError::kArgumentOutOfRange;
    ++at;
  }
  if (at >= text.length) return FileError::kArgumentOutOfRange;
  bool whole = text.at(at) == kWholeTextMark;
  uint16_t markerLength = whole ? 1 : fixedFieldWidth(text, at);
  if (markerLength == 0) return FileError::kArgumentOutOfRange;

  Text piece;
  RETURN_IF_FAILED(piece.append(between(text, fields.position, at)));
  if (whole) {
    RETURN_IF_FAILED(piece.append(value));
  } else {
    RETURN_IF_FAILED(appendFixedTextField(piece, value, markerLength));
  }
  return finishPiece(fields, static_cast<uint16_t>(at + markerLength), move(piece));
}

}  // namespace kestrel
