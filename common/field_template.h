#ifndef KESTREL_COMMON_FIELD_TEMPLATE_H_
#define KESTREL_COMMON_FIELD_TEMPLATE_H_

// Output templates: literal text with fields in it, each field taking one value.
//   a run of n "#"        a number, right-aligned in n positions
//   "\", s spaces, "\"    a text, cut or padded to s + 2 positions
//   "&"                   a text, whole
// Every other character is literal.

#include <stdint.h>

#include "common/extended_real.h"
#include "common/failure.h"
#include "common/text.h"

namespace kestrel {

struct FieldTemplate {
  TextView text;      // borrowed: the caller's template outlives the FieldTemplate
  uint16_t position;  // where the next value's scan starts
};

inline FieldTemplate makeFieldTemplate(TextView text) { return FieldTemplate{text, 0}; }

// The piece for the next value: the literal in front of the next field of the value's
// kind, the field, and the literal up to the following field (or the end, after which
// the position starts over). Fails with kArgumentOutOfRange, the position unchanged, when no such
// field comes next.
Result<Text> applyTemplate(FieldTemplate& fields, Real number);
Result<Text> applyTemplate(FieldTemplate& fields, TextView text);

}  // namespace kestrel

#endif  // KESTREL_COMMON_FIELD_TEMPLATE_H_
