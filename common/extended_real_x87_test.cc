// The software reals against this machine's x87, operation by operation and bit for bit.
// Only an x86 has the reference; elsewhere these tests are skipped.

#include <stdint.h>

#include <cinttypes>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/extended_real.h"
#include "tests/support/x87_reference.h"

namespace kestrel {
namespace {

#if KESTREL_HAS_X87

// Draws operands that reach every path: any encoding, neighbours in exponent (where
// additions cancel and tie), short significands (where products and quotients tie),
// denormals, whole numbers and halves, and the edges the code lives near.
class Operands {
 public:
  // Each listed value brings its negation and its neighbours on either side. The seed affects only
  // the later draws: the edges are the same for every seed.
  explicit Operands(uint64_t seed) : random_(seed) {
    const X87 edges[] = {
        0.0L,
        1.0L,
        0.5L,
        1.5L,
        2.5L,
        3.5L,
        10.0L,
        60.0L,
        3600.0L,
        86400.0L,
        1e15L,
        1e16L,
        0.05492549321979919,
        9223372036854775808.0L,
        18446744073709551616.0L,
        2147483647.5L,
        2147483648.0L,
        2147483648.5L,
        2147483647.0L,
        170141183460469231731687303715884105728.0L,
        1e4932L,
        1e4931L,
        1e-4932L,
        1e-4933L,
        1e4096L,
        1e-4096L,
        1.18973149535723176502e4932L,
        3.36210314311209350626e-4932L,
    };
    for (X87 edge : edges) {
      Real value = fromX87(edge);
      edges_.push_back(value);
      edges_.push_back(-value);
      // All ones plus one would wrap to a zero significand.
      if (value.significand() != ~0ull) {
        edges_.push_back(canonical(value.signAndExponent(), value.significand() + 1));
      }
      // Zero has no neighbour nearer to zero.
      if (value.significand() != 0) {
        edges_.push_back(fromX87(__builtin_nextafterl(edge, 0.0L)));
      }
    }
    // Given as bits, since a plain literal can't choose a NaN's payload.
    const Real boundaryValues[] = {
        Real::fromBits(0x0000, 1),                      // the smallest denormal
        Real::fromBits(0x0000, 0x7FFFFFFFFFFFFFFFull),  // the largest
        Real::fromBits(0x7FFE, ~0ull),                  // the largest finite value
        Real::fromBits(0x0001, 0x8000000000000000ull),  // the smallest normal
        Real::fromBits(0x7FFF, 0x8000000000000000ull),  // infinity
        Real::fromBits(0x7FFF, 0xC000000000000000ull),  // a quiet NaN
        Real::fromBits(0xFFFF, 0xC000000000000000ull),  // the indefinite
        Real::fromBits(0x7FFF, 0xA000000000000001ull),  // a signalling NaN
        Real::fromBits(0x7FFF, 0xE000000000000000ull),
    };
    for (Real value : boundaryValues) {
      edges_.push_back(value);
      edges_.push_back(-value);
    }
  }

  const std::vector<Real>& edges() const { return edges_; }

  // Eight equally likely kinds. Cases 1 and 2 build on last_, which only nearLast and
  // shortSignificand set, so an operand may be close to one drawn several calls earlier.
  Real next() {
    switch (random_() % 8) {
      case 0:
        return canonical(static_cast<uint16_t>(random_()), random_());
      case 1:
        return nearLast(0);
      case 2:
        // Up to 69 apart, which is beyond the 64 bits of a significand: the smaller operand can
        // then lie wholly below the larger one's last place.
        return nearLast(static_cast<int>(random_() % 70));
      case 3:
        return shortSignificand();
      case 4:
        // Exponents 0 to 2, around the border between denormals and normals.
        return canonical(static_cast<uint16_t>((random_() & 0x8000) | random_() % 3), random_());
      case 5:
        // Dividing by 1 to 128, a power of two, is exact, so this gives whole numbers and short
        // binary fractions.
        return Real(static_cast<int32_t>(random_())) / Real(1 << (random_() % 8));
      case 6:
        return edges_[random_() % edges_.size()];
      default:
        return nudged(edges_[random_() % edges_.size()]);
    }
  }

  // The integers the programs store: whole numbers, halves, and either side of them.
  Real nearInteger() {
    int32_t whole = static_cast<int32_t>(random_());
    // Without the shift nearly all draws would be large; shifting by up to 30 gives small ones of
    // both signs too.
    if (random_() % 2) whole >>= random_() % 31;
    Real value = Real(whole);
    if (random_() % 2) value = value + Real(1) / Real(2);
    return random_() % 3 == 0 ? value : nudged(value);
  }

 private:
  Real nearLast(int spread) {
    // With a spread of 2, the remainder by 5 is 0 to 4, so the exponent moves by -2 to 2. A spread
    // of 0 keeps it.
    int exponent = (last_.signAndExponent() & 0x7FFF) +
                   static_cast<int>(random_() % (2 * spread + 1)) - spread;
    if (exponent < 0) exponent = 0;
    // 7FFFh would be an infinity or a NaN.
    if (exponent > 0x7FFE) exponent = 0x7FFE;
    uint16_t sign = static_cast<uint16_t>(random_() & 0x8000);
    Real value = canonical(static_cast<uint16_t>(sign | exponent), random_());
    last_ = value;
    return value;
  }

  Real shortSignificand() {
    // The right shift limits how many bits are left and the left shift puts zeros below them. Few
    // significant bits make exact ties likely in products and quotients. The integer bit is set
    // afterwards, as the exponents here are far from 0.
    uint64_t significand = random_() >> (random_() % 64) << (random_() % 64);
    uint16_t exponent = static_cast<uint16_t>(16383 + static_cast<int>(random_() % 200) - 100);
    Real value =
        canonical(static_cast<uint16_t>(exponent | (random_() & 0x8000)), significand | 1ull << 63);
    last_ = value;
    return value;
  }

  Real nudged(Real value) {
    // From -2 to 2 units in the last place; a negative step is added by unsigned wraparound.
    int64_t step = static_cast<int64_t>(random_() % 5) - 2;
    uint64_t significand = value.significand() + static_cast<uint64_t>(step);
    // One below the smallest normal would lose its integer bit, and one below a zero significand
    // would wrap to all ones: both flip the top bit and are left as they were.
    if ((significand ^ value.significand()) >> 63 != 0) return value;  // would change its class
    return canonical(value.signAndExponent(), significand);
  }

  std::mt19937_64 random_;
  std::vector<Real> edges_;
  Real last_ = Real(1);
};

struct Tally {
  uint64_t compared = 0;
  uint64_t disagreements = 0;

  // The count goes on after ten failures, but only the first ten are printed, so one broken
  // operation can't flood the log.
  void check(bool agrees, const std::string& what) {
    ++compared;
    if (!agrees && ++disagreements <= 10) ADD_FAILURE() << what;
  }
};

void compareBinary(Real a, Real b, Tally& tally) {
  X87 x = toX87(a), y = toX87(b);
  // Bits are compared, as == would accept a zero of the wrong sign and reject two equal NaNs.
  auto expect = [&](const char* op, Real mine, X87 reference) {
    tally.check(sameBits(mine, fromX87(reference)), bitsOf(a) + " " + op + " " + bitsOf(b) + ": " +
                                                        bitsOf(mine) + ", the x87 " +
                                                        bitsOf(fromX87(reference)));
  };
  expect("+", a + b, x + y);
  expect("-", a - b, x - y);
  expect("*", a * b, x * y);
  expect("/", a / b, x / y);
  tally.check((a < b) == (x < y) && (a > b) == (x > y) && (a <= b) == (x <= y) &&
                  (a >= b) == (x >= y) && (a == b) == (x == y) && (a != b) == (x != y),
              "comparing " + bitsOf(a) + " with " + bitsOf(b));
}

void compareUnary(Real a, Tally& tally) {
  X87 x = toX87(a);
  Real mine = roundToIntegral(a);
  // rintl follows the current rounding mode, which by default is to nearest with halves to even.
  Real reference = fromX87(__builtin_rintl(x));
  tally.check(sameBits(mine, reference),
              "rounding " + bitsOf(a) + ": " + bitsOf(mine) + ", the x87 " + bitsOf(reference));
  int32_t stored, storedByX87;
  bool valid = storeInt32(a, stored);
  bool validOnX87 = x87StoreInt32(x, storedByX87);
  // The stored number counts even when the store fails, since the integer indefinite is part of
  // the answer.
  tally.check(valid == validOnX87 && stored == storedByX87,
              "storing " + bitsOf(a) + ": " + std::to_string(stored) + ", the x87 " +
                  std::to_string(storedByX87));
  tally.check(sameBits(-a, fromX87(-x)), "negating " + bitsOf(a));
  tally.check(isFinite(a) == __builtin_isfinite(x) && isNaN(a) == __builtin_isnan(x),
              "classifying " + bitsOf(a));
}

TEST(ExtendedRealX87Test, EveryPairOfEdgesAgrees) {
  Operands operands(1);
  Tally tally;
  for (Real a : operands.edges()) {
    compareUnary(a, tally);
    // Both orders of each pair are tried, and each value with itself.
    for (Real b : operands.edges()) compareBinary(a, b, tally);
  }
  EXPECT_EQ(tally.disagreements, 0u) << "of " << tally.compared << " operations";
  printf("edges: %" PRIu64 " operations compared, %" PRIu64 " disagreements\n", tally.compared,
         tally.disagreements);
}

TEST(ExtendedRealX87Test, MillionsOfRandomOperandsAgree) {
  Operands operands(20240611);
  Tally tally;
  for (int i = 0; i < 400000; ++i) {
    // Drawn in separate statements, because the order of evaluating function arguments isn't fixed
    // and the sequence must repeat for a seed.
    Real a = operands.next();
    Real b = operands.next();
    compareBinary(a, b, tally);
    compareUnary(a, tally);
    compareUnary(operands.nearInteger(), tally);
  }
  EXPECT_EQ(tally.disagreements, 0u) << "of " << tally.compared << " operations";
  printf("random: %" PRIu64 " operations compared, %" PRIu64 " disagreements\n", tally.compared,
         tally.disagreements);
}

TEST(ExtendedRealX87Test, IntegersConvertAsTheX87LoadsThem) {
  std::mt19937_64 random(7);
  Tally tally;
  for (int i = 0; i < 200000; ++i) {
    // The shift varies the length from 64 bits down to 1; the low 32 bits then serve as a signed
    // number.
    uint64_t bits = random() >> (random() % 64);
    int32_t whole = static_cast<int32_t>(bits);
    tally.check(sameBits(Real(whole), fromX87(static_cast<X87>(whole))), std::to_string(whole));
    tally.check(sameBits(Real::fromUnsigned(bits), fromX87(static_cast<X87>(bits))),
                std::to_string(bits));
  }
  const int32_t edges[] = {0, 1, -1, INT32_MAX, INT32_MIN, INT32_MIN + 1};
  for (int32_t whole : edges) {
    tally.check(sameBits(Real(whole), fromX87(static_cast<X87>(whole))), std::to_string(whole));
  }
  EXPECT_EQ(tally.disagreements, 0u) << "of " << tally.compared << " conversions";
}

#else

TEST(ExtendedRealX87Test, NeedsAnX87) { GTEST_SKIP() << "no x87 on this machine to compare with"; }

#endif

}  // namespace
}  // namespace kestrel
