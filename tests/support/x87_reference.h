#ifndef KESTREL_TESTS_SUPPORT_X87_REFERENCE_H_
#define KESTREL_TESTS_SUPPORT_X87_REFERENCE_H_

// This machine's x87 as the reference for the software reals, for tests and fuzz
// targets on an x86 only: the one place where long double is still used.

#if defined(__x86_64__) || defined(__i386__)
#define KESTREL_HAS_X87 1

#include <stdint.h>
#include <string.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "common/extended_real.h"

namespace kestrel {

typedef long double X87;

inline X87 toX87(Real value) {
  X87 x = 0;
  uint64_t significand = value.significand();
  uint16_t signAndExponent = value.signAndExponent();
  memcpy(&x, &significand, 8);
  memcpy(reinterpret_cast<char*>(&x) + 8, &signAndExponent, 2);
  return x;
}

inline Real fromX87(X87 x) {
  uint64_t significand;
  uint16_t signAndExponent;
  memcpy(&significand, &x, 8);
  memcpy(&signAndExponent, reinterpret_cast<const char*>(&x) + 8, 2);
  return Real::fromBits(signAndExponent, significand);
}

// The x87's own encodings: the integer bit follows the exponent.
inline Real canonical(uint16_t signAndExponent, uint64_t significand) {
  const uint64_t integerBit = 0x8000000000000000ull;
  significand =
      (signAndExponent & 0x7FFF) == 0 ? significand & ~integerBit : significand | integerBit;
  return Real::fromBits(signAndExponent, significand);
}

inline bool sameBits(Real a, Real b) {
  return a.signAndExponent() == b.signAndExponent() && a.significand() == b.significand();
}

inline std::string bitsOf(Real value) {
  char text[40];
  snprintf(text, sizeof text, "%04x:%016" PRIx64, value.signAndExponent(), value.significand());
  return text;
}

// fistp under the control word's rounding, as roundToInteger stores: false when the
// x87 reports an invalid operation.
inline bool x87StoreInt32(X87 value, int32_t& stored) {
  uint16_t status;
  asm volatile("fnclex\n\tfistpl %0\n\tfnstsw %1" : "=m"(stored), "=a"(status) : "t"(value) : "st");
  return (status & 1) == 0;
}

}  // namespace kestrel

#endif
#endif  // KESTREL_TESTS_SUPPORT_X87_REFERENCE_H_
