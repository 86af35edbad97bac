/*
 * Pins the software reals to exact answers, given as literal encodings or as other reals.
 * expectBits compares the two stored fields, for results where == is blind (the sign of a zero) or
 * can't succeed (a NaN); the other checks rely on the class's own ==. Several operands are
 * themselves made by the arithmetic under test, so a fault in division or multiplication can show
 * up in tests of something else. The last tests go on to whole numbers, where an overflow waits in
 * a HeldFailure.
 */
#include "common/extended_real.h"

#include <stdint.h>

#include <gtest/gtest.h>

#include "tests/support/extended_real_testing.h"

namespace kestrel {
namespace {

// The results every host must give, whatever its own floating point: the same the x87
// gives (extended_real_x87_test holds the type against it operation by operation).

Real bits(uint16_t signAndExponent, uint64_t significand) {
  return Real::fromBits(signAndExponent, significand);
}

// Each message shows the other field, so that a mismatch in one still gives the whole encoding.
void expectBits(Real value, uint16_t signAndExponent, uint64_t significand) {
  EXPECT_EQ(value.signAndExponent(), signAndExponent) << std::hex << value.significand();
  EXPECT_EQ(value.significand(), significand) << std::hex << value.signAndExponent();
}

// One more than fromUnsigned can take. Doubling 2^63 changes only the exponent, so it is exact.
const Real kTwoTo64 = Real::fromUnsigned(1ull << 63) * Real(2);
const Real kSmallestNormal = bits(0x0001, 1ull << 63);
// Exponent 0 has the scale of exponent 1, so this is kSmallestNormal times 2^-63.
const Real kSmallestDenormal = bits(0x0000, 1);
const Real kLargest = bits(0x7FFE, ~0ull);

TEST(ExtendedRealTest, IntegersAreExact) {
  expectBits(Real(0), 0x0000, 0);
  expectBits(Real(1), 0x3FFF, 1ull << 63);
  expectBits(Real(-3), 0xC000, 3ull << 62);
  // The magnitude, 2^31, has no positive int32_t: the exponent is 3FFFh + 31 = 401Eh, and the sign
  // makes it C01Eh.
  expectBits(Real(INT32_MIN), 0xC01E, 1ull << 63);
  expectBits(Real::fromUnsigned(~0ull), 0x403E, ~0ull);
}

// From 2^64 up the last place is worth 2, so an odd addend is a tie: + 1 lies between + 0 and + 2,
// + 3 between + 2 and + 4, + 5 between + 4 and + 6. The even significand is the one whose addend
// is a multiple of 4.
TEST(ExtendedRealTest, SumsRoundToNearestWithHalvesToEven) {
  expectBits(Real::fromUnsigned(~0ull) + Real(1), 0x403F, 1ull << 63);  // carried out
  EXPECT_EQ(kTwoTo64 + Real(1), kTwoTo64);                              // a half: stays even
  EXPECT_EQ(kTwoTo64 + Real(3), kTwoTo64 + Real(4));                    // a half: goes up to even
  EXPECT_EQ(kTwoTo64 + Real(5) - kTwoTo64, Real(4));                    // just below three halves
  expectBits(kTwoTo64 - Real(1), 0x403E, ~0ull);                        // one bit cancels
  EXPECT_EQ(kTwoTo64 - Real(1) / Real(4), kTwoTo64);                    // below the last place
  // 1 - (2^-65 + 2^-128): a half below 1 but for the last bit, which shifts out sticky.
  expectBits(Real(1) - bits(0x3FBE, (1ull << 63) | 1), 0x3FFE, ~0ull);
}

TEST(ExtendedRealTest, ProductsAndQuotientsRoundOnce) {
  // The bits go on as 1010... behind the last place, more than a half, so the final A becomes B.
  expectBits(Real(1) / Real(3), 0x3FFD, 0xAAAAAAAAAAAAAAABull);
  expectBits(Real(2) / Real(3), 0x3FFE, 0xAAAAAAAAAAAAAAABull);
  // The clock's constant, the double nearest 65536/1193180, times the largest count.
  Real secondsPerTick = bits(0x3FFA, 0xE0F98DD188045800ull);
  expectBits(secondsPerTick * Real(1573039), 0x400F, 0xA8BFF8B1E59521D8ull);
  // (2^64 - 1)^2 = 2^128 - 2^65 + 1: the upper 64 bits are 2^64 - 2 and the 1 left below rounds
  // away.
  expectBits(Real::fromUnsigned(~0ull) * Real::fromUnsigned(~0ull), 0x407E, ~0ull - 1);
}

// The division by three also catches rounding twice: rounded to 64 bits first, the quotient would
// become an exact half when denormalized, and go down to the even 4000000000000000h.
TEST(ExtendedRealTest, TinyResultsAreDenormalized) {
  expectBits(kSmallestNormal / Real(2), 0x0000, 1ull << 62);
  expectBits(kSmallestDenormal / Real(2), 0x0000, 0);            // a half: to even, zero
  expectBits(kSmallestDenormal * Real(3) / Real(2), 0x0000, 2);  // a half: to even, two
  expectBits(-kSmallestDenormal / Real(4), 0x8000, 0);           // the sign stays
  // Just above a half once denormalized: the remainder's one bit is in the top word.
  expectBits(bits(0x0001, 0xC000000000000002ull) / Real(3), 0x0000, 0x4000000000000001ull);
  // Doubling brings the integer bit back, and the exponent must then go from 0 to 1.
  EXPECT_EQ(bits(0x0000, 1ull << 62) * Real(2), kSmallestNormal);
  EXPECT_EQ(kSmallestNormal - bits(0x0000, 1ull << 62), bits(0x0000, 1ull << 62));
}

TEST(ExtendedRealTest, ExceptionsGiveTheMaskedAnswers) {
  const Real infinity = bits(0x7FFF, 1ull << 63);
  EXPECT_EQ(kLargest * Real(2), infinity);
  EXPECT_EQ(kLargest + kLargest, infinity);
  EXPECT_EQ(Real(1) / Real(0), infinity);
  EXPECT_EQ(Real(-1) / Real(0), -infinity);
  expectBits(Real(0) / Real(0), 0xFFFF, 0xC000000000000000ull);  // the indefinite
  expectBits(infinity - infinity, 0xFFFF, 0xC000000000000000ull);
  expectBits(infinity * Real(0), 0xFFFF, 0xC000000000000000ull);
  EXPECT_TRUE(isNaN(Real(0) / Real(0)));
  EXPECT_FALSE(isFinite(infinity));
  EXPECT_TRUE(isFinite(kLargest));
}

TEST(ExtendedRealTest, ZerosKeepTheirSignsAsTheX87Does) {
  expectBits(Real(5) - Real(5), 0x0000, 0);
  expectBits(Real(-5) + Real(5), 0x0000, 0);  // whichever operand comes first
  expectBits(-Real(0) + -Real(0), 0x8000, 0);
  expectBits(-Real(0) + Real(0), 0x0000, 0);
  expectBits(Real(-2) * Real(0), 0x8000, 0);
  EXPECT_EQ(-Real(0), Real(0));
  EXPECT_FALSE(-Real(0) < Real(0));
}

TEST(ExtendedRealTest, NaNsCompareUnordered) {
  Real nan = Real(0) / Real(0);
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
  EXPECT_FALSE(nan < Real(1) || nan > Real(1) || nan <= Real(1) || nan >= Real(1));
  EXPECT_TRUE(Real(-2) < Real(-1));
  EXPECT_TRUE(kSmallestDenormal < kSmallestNormal);
  EXPECT_TRUE(-kSmallestNormal < -kSmallestDenormal);
}

TEST(ExtendedRealTest, RoundingToIntegralGoesToTheEvenNeighbour) {
  const Real half = Real(1) / Real(2);
  EXPECT_EQ(roundToIntegral(Real(5) / Real(2)), Real(2));
  EXPECT_EQ(roundToIntegral(Real(7) / Real(2)), Real(4));
  expectBits(roundToIntegral(-half), 0x8000, 0);
  EXPECT_EQ(roundToIntegral(bits(0x3FFE, (1ull << 63) + 1)), Real(1));  // just above a half
  EXPECT_EQ(roundToIntegral(bits(0x3FFD, ~0ull)), Real(0));             // just below
  // 2^63 - 1/2 is still exact in 64 bits, and ties between the odd 2^63 - 1 and 2^63.
  EXPECT_EQ(roundToIntegral(Real::fromUnsigned(~0ull) / Real(2)), Real::fromUnsigned(1ull << 63));
}

TEST(ExtendedRealTest, StoringAnInt32RoundsAndChecksTheRange) {
  // The range applies after rounding: 2147483647.5 goes to the even 2147483648 and is out, while
  // -2147483648.5 goes to the even -2147483648 and is in.
  const struct {
    Real value;
    bool valid;
    int32_t stored;
  } cases[] = {
      {Real(5) / Real(2), true, 2},
      {Real(-7) / Real(2), true, -4},
      {Real(INT32_MAX) + Real(1) / Real(2), false, INT32_MIN},
      {Real(INT32_MIN) - Real(1) / Real(2), true, INT32_MIN},
      {Real(INT32_MIN) - Real(1), false, INT32_MIN},
      {kTwoTo64, false, INT32_MIN},
      {Real(0) / Real(0), false, INT32_MIN},
      {kSmallestDenormal, true, 0},
  };
  for (const auto& c : cases) {
    // A value no case expects, so that a call which stores nothing is noticed.
    int32_t stored = 12345;
    EXPECT_EQ(storeInt32(c.value, stored), c.valid) << c.stored;
    EXPECT_EQ(stored, c.stored);
  }
}

// ---- Whole numbers --------------------------------------------------------------

TEST(RoundToIntegerTest, NearestWithHalvesToEven) {
  const struct {
    Real value;
    int32_t expected;
  } cases[] = {
      {real("2.5"), 2},
      {real("3.5"), 4},
      {real("-2.5"), -2},
      {real("-3.5"), -4},
      {real("0.4999999"), 0},
      {real("4.504"), 5},
      {real("5.493"), 5},
      {real("86399.5"), 86400},
      {real("86400.4"), 86400},
      {real("-0.5"), 0},
      {real("2147483647.4"), 2147483647},
      {real("-2147483648.5"), INT32_MIN},
      {real("1e-4000"), 0},
  };
  for (const auto& c : cases) {
    HeldFailure held{FileError::kNone};
    EXPECT_EQ(roundToInteger(c.value, held), c.expected) << testing::PrintToString(c.value);
    EXPECT_EQ(held.code, FileError::kNone);
  }
}

TEST(RoundToIntegerTest, OutOfRangeIsHeldUntilTheNextFailure) {
  const Real outside[] = {real("2147483647.5"), real("-2147483649"), real("1e30"),
                          Real(1) / Real(0), Real(0) / Real(0)};
  for (Real value : outside) {
    HeldFailure held{FileError::kNone};
    roundToInteger(value, held);
    EXPECT_EQ(held.code, FileError::kOverflow);
    // The order matters: reporting kNone keeps the held code, the first real failure is replaced
    // by it and clears it, and the second passes unchanged.
    EXPECT_EQ(held.report(FileError::kNone), FileError::kNone) << "no failure, nothing reported";
    EXPECT_EQ(held.report(FileError::kFileNotFound), FileError::kOverflow);
    EXPECT_EQ(held.report(FileError::kFileNotFound), FileError::kFileNotFound);
  }
}

TEST(FloorOfTest, RoundsDownAlsoBelowZero) {
  // Cutting off the fraction would give -31.
  EXPECT_EQ(floorOf(real("-31.5277")), Real(-32));
  EXPECT_EQ(floorOf(real("2.999")), Real(2));
  EXPECT_EQ(floorOf(Real(-3)), Real(-3));
  EXPECT_EQ(floorOf(real("0.5")), Real(0));
}

}  // namespace
}  // namespace kestrel
