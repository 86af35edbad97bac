// The software reals against this machine's x87 on operands the fuzzer chooses: every
// operation the programs use, bit for bit, NaNs and denormals included.

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "common/extended_real.h"
#include "fuzz/fuzz_input.h"
#include "tests/support/x87_reference.h"

namespace kestrel {
namespace fuzz {
namespace {

static_assert(KESTREL_HAS_X87, "the fuzz target compares with an x87");

// Takes ten bytes, low byte first: eight of significand, then two of sign and exponent. Any bit
// pattern can come up, so canonical settles the form before the value is used.
Real takeReal(FuzzInput& input) {
  uint64_t significand = 0;
  for (int i = 0; i < 8; ++i) significand |= static_cast<uint64_t>(input.takeByte()) << (8 * i);
  uint16_t signAndExponent = static_cast<uint16_t>(input.takeInt16());
  return canonical(signAndExponent, significand);
}

void expectSame(Real mine, X87 reference, const char* operation, Real a, Real b) {
  // Compares bits because == would reject equal NaNs and accept 0 for -0. The operands a and b
  // serve only the message.
  if (sameBits(mine, fromX87(reference))) return;
  fprintf(stderr, "%s %s %s: %s, the x87 %s\n", bitsOf(a).c_str(), operation, bitsOf(b).c_str(),
          bitsOf(mine).c_str(), bitsOf(fromX87(reference)).c_str());
  fail("the software reals give the x87's results");
}

void compare(Real a, Real b) {
  X87 x = toX87(a), y = toX87(b);
  expectSame(a + b, x + y, "+", a, b);
  expectSame(a - b, x - y, "-", a, b);
  expectSame(a * b, x * y, "*", a, b);
  expectSame(a / b, x / y, "/", a, b);
  // All six are checked separately: with a NaN, a < b and a >= b are both false, so none follows
  // from another.
  check((a < b) == (x < y) && (a > b) == (x > y) && (a <= b) == (x <= y) && (a >= b) == (x >= y) &&
            (a == b) == (x == y) && (a != b) == (x != y),
        "comparisons as the x87 makes them");
  expectSame(roundToIntegral(a), __builtin_rintl(x), "rounded", a, a);
  int32_t stored, storedByX87;
  bool valid = storeInt32(a, stored);
  // The stored integer must match even when the value does not fit. The && makes sure storedByX87
  // is filled before it is read.
  check(valid == x87StoreInt32(x, storedByX87) && stored == storedByX87,
        "a stored 32-bit integer as the x87 stores it");
}

}  // namespace

int fuzzOneInput(const uint8_t* data, size_t size) {
  FuzzInput input{data, size};
  while (!input.empty()) {
    Real a = fuzz::takeReal(input);
    Real b = fuzz::takeReal(input);
    fuzz::compare(a, b);
    // Swapped, because subtraction and division depend on the order, and rounding and storing look
    // only at the first operand.
    fuzz::compare(b, a);
  }
  return 0;
}

}  // namespace fuzz
}  // namespace kestrel
