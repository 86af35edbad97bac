/*
 * Expands a template one field at a time: the literal text before the field, the field itself,
 * then the literal text up to the next field. Numbers go into runs of "#", texts into "&" or a
 * backslash pair. The caller's position says where to start, and finish alone moves it, so a
 * failed piece leaves it as it was.
 */
#include "fuzz/template_model.h"

#include <math.h>
#include <stdint.h>

#include "common/text.h"

namespace kestrel {
namespace fuzz {
namespace {

constexpr long double kTwoTo64 = 18446744073709551616.0L;

bool opensFixedField(const std::string& text, size_t at) {
  return text[at] == '\\' && at + 1 < text.size() && (text[at + 1] == ' ' || text[at + 1] == '\\');
}

bool opensTextField(const std::string& text, size_t at) {
  return text[at] == '&' || opensFixedField(text, at);
}

// The width of a closed "\ ... \" at `at`, 0 when it is not closed.
size_t fixedWidth(const std::string& text, size_t at) {
  // Both backslashes count: a pair with two spaces between them is 4 wide, a pair with none is 2.
  size_t end = at + 1;
  while (end < text.size() && text[end] == ' ') ++end;
  return end < text.size() && text[end] == '\\' ? end - at + 1 : 0;
}

// The trailing literal; the position goes to the next field or back to 0.
ModelPiece finish(const std::string& text, size_t& position, size_t after, std::string piece) {
  size_t at = after;
  while (at < text.size() && text[at] != '#' && !opensTextField(text, at)) ++at;
  piece += text.substr(after, at - after);
  if (piece.size() > kMaxTextLength) return ModelPiece{false, ""};
  // Going back to 0 lets the next value start the template over once its last field is used.
  position = at < text.size() ? at : 0;
  return ModelPiece{true, piece};
}

// Halves away from zero; "%" in front when the digits outgrow the field.
bool numberField(long double number, size_t width, std::string& field) {
  if (isnan(number)) return false;
  long double whole = roundl(number);
  long double magnitude = fabsl(whole);
  // Infinity also stops here. The bound keeps the conversion to unsigned long long below within
  // range.
  if (!(magnitude < kTwoTo64)) return false;
  std::string digits = std::to_string(static_cast<unsigned long long>(magnitude));
  // The sign takes up a place in the field. -0.4 rounds to negative zero, which is not below 0, so
  // it prints as "0".
  if (whole < 0) digits = "-" + digits;
  // In a field of three, 42 becomes " 42" and 12345 becomes "%12345", wider than the field but
  // with no digit lost.
  field = digits.size() > width ? "%" + digits : std::string(width - digits.size(), ' ') + digits;
  return true;
}

}  // namespace

ModelPiece modelNumberPiece(const std::string& text, size_t& position, long double number) {
  size_t at = position;
  while (at < text.size() && text[at] != '#') {
    // A number may not skip over a text field to reach a later "#".
    if (opensTextField(text, at)) return ModelPiece{false, ""};
    ++at;
  }
  if (at >= text.size()) return ModelPiece{false, ""};
  size_t end = at;
  while (end < text.size() && text[end] == '#') ++end;
  std::string field;
  if (!numberField(number, end - at, field)) return ModelPiece{false, ""};
  return finish(text, position, end, text.substr(position, at - position) + field);
}

ModelPiece modelTextPiece(const std::string& text, size_t& position, const std::string& value) {
  size_t at = position;
  while (at < text.size() && text[at] != '&' && text[at] != '\\') {
    if (text[at] == '#') return ModelPiece{false, ""};
    ++at;
  }
  if (at >= text.size()) return ModelPiece{false, ""};
  std::string piece = text.substr(position, at - position);
  // "&" takes the whole value, however long; only the limit in finish can refuse it.
  if (text[at] == '&') return finish(text, position, at + 1, piece + value);
  size_t width = fixedWidth(text, at);
  if (width == 0) return ModelPiece{false, ""};
  // Cuts or pads to the exact width: at width 3, "ABCDE" gives "ABC" and "A" gives "A" with two
  // spaces.
  std::string field = value.substr(0, width);
  field += std::string(width - field.size(), ' ');
  return finish(text, position, at + width, piece + field);
}

}  // namespace fuzz
}  // namespace kestrel
