#ifndef KESTREL_TESTS_SUPPORT_EXTENDED_REAL_TESTING_H_
#define KESTREL_TESTS_SUPPORT_EXTENDED_REAL_TESTING_H_

// Reals in tests: written as decimal texts, and shown readably when a test fails.

#include <stdint.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "common/extended_real.h"

namespace kestrel {

// The real nearest a decimal such as "-12.5" or "1.5e-20", worked out on its own so a
// test of toNumber does not lean on toNumber. Exact rounding as far as 10^27 (every
// power of ten to there is exact); beyond, within a few units of the last place.
inline Real real(const std::string& decimal) {
  size_t at = 0;
  bool negative = decimal[at] == '-';
  if (negative || decimal[at] == '+') ++at;
  uint64_t digits = 0;
  int exponent = 0;
  bool point = false;
  for (; at < decimal.size() && decimal[at] != 'e'; ++at) {
    if (decimal[at] == '.') {
      point = true;
      continue;
    }
    digits = digits * 10 + static_cast<uint64_t>(decimal[at] - '0');
    if (point) --exponent;
  }
  if (at < decimal.size()) exponent += std::stoi(decimal.substr(at + 1));
  Real value = Real::fromUnsigned(digits);
  while (exponent != 0) {
    int step = exponent > 27 ? 27 : exponent < -27 ? -27 : exponent;
    Real power = 1;
    for (int i = 0; i < (step < 0 ? -step : step); ++i) power *= 10;
    value = step < 0 ? value / power : value * power;
    exponent -= step;
  }
  return negative ? -value : value;
}

// Near enough for messages and tolerances; outside the double's range it is 0 or infinite.
inline double approximately(Real value) {
  double magnitude;
  if (!isFinite(value)) {
    magnitude = isNaN(value) ? NAN : INFINITY;
  } else {
    int exponent = value.biasedExponent() == 0 ? 1 : value.biasedExponent();
    magnitude = std::ldexp(static_cast<double>(value.significand()), exponent - 16383 - 63);
  }
  return value.negative() ? -magnitude : magnitude;
}

inline void PrintTo(const Real& value, std::ostream* out) {
  char bits[40];
  snprintf(bits, sizeof bits, "%04x:%016llx", value.signAndExponent(),
           static_cast<unsigned long long>(value.significand()));
  *out << approximately(value) << " (" << bits << ")";
}

}  // namespace kestrel

#endif  // KESTREL_TESTS_SUPPORT_EXTENDED_REAL_TESTING_H_
