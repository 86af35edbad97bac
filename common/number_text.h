#ifndef KESTREL_COMMON_NUMBER_TEXT_H_
#define KESTREL_COMMON_NUMBER_TEXT_H_

#include <stdint.h>

#include "common/extended_real.h"
#include "common/failure.h"
#include "common/text.h"

namespace kestrel {

// Room for a sign, 15 digits, a point, an exponent and the closing blank.
constexpr uint16_t kNumberTextCapacity = 32;

struct NumberText {
  char bytes[kNumberTextCapacity];
  uint16_t length;
};

// The text a number is written as: a sign byte (blank or "-"), at most 15
// significant digits, one blank. Whole numbers below 10^15 are plain digits.
// Fails with kOverflow for a value without digits (not a number, infinite).
FileError formatNumber(Real value, NumberText& text);

// The numeric value of a text, 0 when it starts with no number. Never fails.
Real toNumber(TextView text);

}  // namespace kestrel

#endif  // KESTREL_COMMON_NUMBER_TEXT_H_
