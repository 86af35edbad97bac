// applyTemplate with arbitrary templates and a run of arbitrary values.
// First byte: bit 0 repeats the template, bit 1 repeats each text value, to near the
// longest text, so that pieces can outgrow a text. Then the template, then the values:
// an op byte (bit 0: text, else number; bit 1: raw number bytes) and the value.
// Every piece and position is held against a plain model of the template rules.

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "common/field_template.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/template_model.h"
#include "tests/support/x87_reference.h"

namespace kestrel {
namespace fuzz {
namespace {

constexpr size_t kStretchedSize = 20000;

std::string stretched(TextView text, bool stretch) {
  std::string bytes = asString(text);
  if (stretch && !bytes.empty()) {
    while (bytes.size() < kStretchedSize) bytes += bytes;
  }
  return bytes;
}

TextView viewOf(const std::string& bytes) {
  return TextView(bytes.data(), static_cast<uint16_t>(bytes.size()));
}

Real takeNumber(FuzzInput& input, bool raw) {
  if (!raw) return Real(static_cast<int32_t>(input.takeInt16())) / 4;
  uint64_t significand = 0;
  for (int i = 0; i < 8; ++i) significand |= static_cast<uint64_t>(input.takeByte()) << (8 * i);
  return canonical(static_cast<uint16_t>(input.takeInt16()), significand);
}

bool isFieldMark(uint8_t byte) { return byte == '#' || byte == '&' || byte == '\\'; }

// The literal in front of the first field mark at or after `from`.
std::string leadingLiteral(TextView text, uint16_t from) {
  uint16_t to = from;
  while (to < text.length && !isFieldMark(text.at(to))) ++to;
  return asString(TextView(text.data + from, static_cast<uint16_t>(to - from)));
}

void checkStep(const FieldTemplate& fields, uint16_t before, const Result<Text>& piece,
               const ModelPiece& model, size_t modelPosition) {
  check(piece.ok() == model.ok, "applyTemplate fails where the model does");
  check(fields.position == modelPosition, "the position moves as in the model");
  check(!piece.ok() || asString(piece.value.view()) == model.piece, "the piece is the model's");
  check(fields.position == 0 || fields.position < fields.text.length,
        "the position stays inside the template");
  if (!piece.ok()) {
    check(fields.position == before, "a failure leaves the position where it was");
    return;
  }
  check(fields.position == 0 || fields.position > before,
        "the position moves forward or starts over");
  check(piece.value.length() <= kMaxTextLength, "a piece fits in a text");
  std::string literal = leadingLiteral(fields.text, before);
  check(asString(piece.value.view()).compare(0, literal.size(), literal) == 0,
        "a piece starts with the template's literal");
}

}  // namespace

int fuzzOneInput(const uint8_t* data, size_t size) {
  FuzzInput input{data, size};
  uint8_t flags = input.takeByte();
  std::string templateBytes = stretched(input.takeShortText(), (flags & 1) != 0);
  FieldTemplate fields = makeFieldTemplate(viewOf(templateBytes));
  size_t modelPosition = 0;
  while (!input.empty()) {
    uint8_t op = input.takeByte();
    uint16_t before = fields.position;
    if ((op & 1) != 0) {
      std::string value = stretched(input.takeShortText(), (flags & 2) != 0);
      ModelPiece model = modelTextPiece(templateBytes, modelPosition, value);
      checkStep(fields, before, applyTemplate(fields, viewOf(value)), model, modelPosition);
    } else {
      Real number = takeNumber(input, (op & 2) != 0);
      ModelPiece model = modelNumberPiece(templateBytes, modelPosition, toX87(number));
      checkStep(fields, before, applyTemplate(fields, number), model, modelPosition);
    }
  }
  return 0;
}

}  // namespace fuzz
}  // namespace kestrel
