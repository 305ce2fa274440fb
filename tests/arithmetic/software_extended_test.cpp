// The software extended type on every processor, with no x87 to hold it against: the 128-bit
// steps built from 32-bit halves, and results known bit for bit at the places where rounding
// is hard (ties, subnormals, overflow, the store to a float).
#include "arithmetic/software_extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace toolrate {
namespace {

using Kind = SoftwareExtended::Kind;
// The lowest significand with its top bit set. A finite value is 0.significand * 2^exponent, so
// kTop stands for one half: with exponent 1 it is 1, with exponent 65 it is 2^64.
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

// Pairs about a thousand words with each other, roughly a million products and twice as many
// divisions. The ASSERT forms stop at the first wrong pair instead of reporting a flood of them.
TEST(WideArithmetic, HalvesMultiplyAndDivideExactly) {
  std::mt19937_64 random(7);
  std::vector<std::uint64_t> words = {
      0, 1, 2, 0xffffffff, 0x100000000, kTop, kTop | 1, kAllOnes - 1, kAllOnes};
  // The random shift varies the bit length, so that operands with an empty upper half turn up as
  // well as full ones.
  for (int i = 0; i < 1000; ++i) words.push_back(random() >> (random() % 64));
  for (const std::uint64_t a : words) {
    for (const std::uint64_t b : words) {
      const wide::Words p = wide::productByHalves(a, b);
#ifdef __SIZEOF_INT128__
      // Where the compiler has a 128-bit integer, it confirms the product first; the division
      // check below relies on that same product to multiply back.
      const unsigned __int128 exact = static_cast<unsigned __int128>(a) * b;
      ASSERT_EQ(p.high, static_cast<std::uint64_t>(exact >> 64)) << a << " * " << b;
      ASSERT_EQ(p.low, static_cast<std::uint64_t>(exact)) << a << " * " << b;
#endif
      // A dividend below divisor * 2^64, for a divisor with its top bit set, as the
      // quotients of significands are.
      const std::uint64_t divisor = b | kTop;
      // The remainder keeps the high word below the divisor, which is what makes the quotient fit
      // in 64 bits.
      const wide::Words n{a % divisor, b};
      for (const bool byHalves : {true, false}) {
        std::uint64_t remainder = 0;
        const std::uint64_t q = byHalves ? wide::quotientByHalves(n, divisor, remainder)
                                         : wide::quotient(n, divisor, remainder);
        // q * divisor + remainder is the dividend, the remainder below the divisor.
        const wide::Words back = wide::productByHalves(q, divisor);
        // This sum may wrap, and a wrapped sum is smaller than the remainder. With back.low all
        // ones and a remainder of 1, low becomes 0, and the comparison below carries 1 into the
        // high word.
        const std::uint64_t low = back.low + remainder;
        // Without this bound a quotient that is one too small, with a remainder too large by the
        // divisor, would still multiply back correctly.
        ASSERT_LT(remainder, divisor);
        ASSERT_EQ(low, n.low) << n.high << ":" << n.low << " / " << divisor;
        ASSERT_EQ(back.high + (low < remainder), n.high) << n.high << ":" << n.low;
      }
    }
  }
}

// Callers pass a significand whose top bit is set, even for subnormals, whose small size shows
// only in the exponent.
SoftwareExtended finite(std::uint64_t significand, int exponent, bool negative = false) {
  return SoftwareExtended::fromParts(Kind::Finite, negative, significand, exponent);
}

const SoftwareExtended kOne = finite(kTop, 1);
const SoftwareExtended kOneAndAStep = finite(kTop | 1, 1);  // 1 + 2^-63
const SoftwareExtended kHalfAStep = finite(kTop, -63);      // 2^-64
// Its neighbours are 0 and twice itself, so half of it and one and a half of it are both exact
// ties.
const SoftwareExtended kSmallest = finite(kTop, SoftwareExtended::kMinExponent);
const SoftwareExtended kLargest = SoftwareExtended::largest();

// Stricter than ==, since it tells +0 from -0. Significand and exponent count only for finite
// values, and two NaNs match only if their signs do.
bool same(const SoftwareExtended& a, const SoftwareExtended& b) {
  if (a.kind() != b.kind() || a.negative() != b.negative()) return false;
  return a.kind() != Kind::Finite ||
         (a.significand() == b.significand() && a.exponent() == b.exponent());
}

TEST(SoftwareExtended, RoundsOnceToNearestTiesToEven) {
  const SoftwareExtended zero;
  const SoftwareExtended infinity = SoftwareExtended::infinity();
  struct Case {
    const char* what;
    SoftwareExtended result;
    SoftwareExtended expected;
  };
  // The operations run while this table is built. In the first row 1 + 2^-64 lies midway between 1
  // and 1 + 2^-63 and goes to 1, whose last bit is clear; starting from 1 + 2^-63, whose last bit
  // is set, the same addend goes up. For 1/3 the bits cut off after 0xaaaaaaaaaaaaaaaa are worth
  // two thirds of a step, hence the final b. The largest value has an odd significand, so a tie
  // just past it leaves the range and becomes infinity.
  const Case cases[] = {
      {"a tie down to the even 1", kOne + kHalfAStep, kOne},
      {"a tie up to the even neighbour", kOneAndAStep + kHalfAStep, finite(kTop | 2, 1)},
      {"just above a tie", kOne + kHalfAStep * SoftwareExtended(1.5), kOneAndAStep},
      {"a tie below 1, where the step is half", kOne - kHalfAStep * SoftwareExtended(1.5),
       finite(kAllOnes - 1, 0)},
      {"a carry into the next power of two", finite(kAllOnes, 1) + kHalfAStep, finite(kTop, 2)},
      {"1/3", kOne / SoftwareExtended(3), finite(0xaaaaaaaaaaaaaaab, -1)},
      {"2/3", SoftwareExtended(2) / SoftwareExtended(3), finite(0xaaaaaaaaaaaaaaab, 0)},
      {"an exact quotient", SoftwareExtended(0.75) / SoftwareExtended(0.25), SoftwareExtended(3)},
      {"x - x is +0", SoftwareExtended(0.2618) - SoftwareExtended(0.2618), zero},
      {"a far smaller addend is lost", kOne - kSmallest, kOne},
      {"the smallest subnormal halved ties to 0", kSmallest * SoftwareExtended(0.5), zero},
      {"one and a half of it ties to 2", kSmallest * SoftwareExtended(1.5),
       finite(kTop, SoftwareExtended::kMinExponent + 1)},
      {"a subnormal quotient", kSmallest * SoftwareExtended(3) / SoftwareExtended(4), kSmallest},
      {"the smallest normal from subnormals",
       finite(kAllOnes - 1, SoftwareExtended::kMinNormalExponent - 1) + kSmallest,
       finite(kTop, SoftwareExtended::kMinNormalExponent)},
      {"an overflowing sum", kLargest + kLargest, infinity},
      {"an overflowing product", kLargest * SoftwareExtended(1.0000000000000002), infinity},
      {"an overflowing quotient", kLargest / SoftwareExtended(0.5), infinity},
      {"half a step past the largest ties to infinity",
       kLargest + finite(kTop, SoftwareExtended::kMaxExponent - 64), infinity},
      {"a negative product", SoftwareExtended(-3) * SoftwareExtended(0.5), SoftwareExtended(-1.5)},
      {"a finite value over 0", SoftwareExtended(-2) / zero, -infinity},
      {"the widest integer", SoftwareExtended(kAllOnes) + kOne, finite(kTop, 65)},
      {"the most negative integer", SoftwareExtended(INT64_MIN), finite(kTop, 64, true)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(same(c.result, c.expected))
        << c.what << ": " << c.result.significand() << " * 2^" << c.result.exponent();
  }
  // These ask only for a NaN and leave its sign open, which same() would compare.
  EXPECT_TRUE((zero / zero).isNaN());
  EXPECT_TRUE((infinity - infinity).isNaN());
  EXPECT_TRUE((infinity * zero).isNaN());
}

// Near 1 a float's step is 2^-23, so 1 + 2^-24 is a tie. Below 2^-126 the step stays at 2^-149,
// which makes 2^-150 a tie between 0 and the smallest float.
TEST(SoftwareExtended, StoresTheNearestFloat) {
  struct Case {
    SoftwareExtended value;
    float expected;
  };
  // The third row adds in the extended type because 1 + 2^-24 + 2^-60 needs 61 bits; as a double
  // it would round to the tie and then to 1. Near the top, 0x1.ffffffp127 is half a step past the
  // largest float and goes to infinity, while 0x1.fffffe8p127 is only a quarter step past and
  // stays finite.
  const Case cases[] = {
      {kOne + SoftwareExtended(0x1p-24), 1.0f},                    // a tie, to even
      {SoftwareExtended(1 + 0x3p-24), 1 + 0x1p-22f},               // a tie, up to even
      {kOne + SoftwareExtended(0x1p-24 + 0x1p-60), 1 + 0x1p-23f},  // just above a tie
      {SoftwareExtended(0x1p-150), 0.0f},                          // half the smallest
      {SoftwareExtended(0x3p-150), 0x1p-148f},                     // a subnormal tie
      {SoftwareExtended(0x1.fffffep-127), 0x1p-126f},              // up to the normals
      {SoftwareExtended(0x1.ffffffp127), INFINITY},                // a tie past the largest
      {SoftwareExtended(-0x1.fffffe8p127), -0x1.fffffep127f},      // below the tie
      {kSmallest, 0.0f},
      {-kSmallest, -0.0f},
      {kLargest, INFINITY},
  };
  for (const Case& c : cases) {
    // Comparing bits keeps 0.0f and -0.0f apart, which the rows for the smallest value of either
    // sign depend on; == would accept either.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(c.value.toSingle()),
              std::bit_cast<std::uint32_t>(c.expected))
        << c.expected;
  }
}

TEST(SoftwareExtended, ComparesAsIEEEValues) {
  const SoftwareExtended nan = SoftwareExtended::infinity() - SoftwareExtended::infinity();
  const SoftwareExtended zero;
  EXPECT_TRUE(zero == -zero && zero <= -zero && !(zero < -zero));
  // A NaN is unordered, so >= must be false too and cannot be the mere negation of <.
  EXPECT_FALSE(nan == nan || nan < kOne || nan <= kOne || kOne < nan || kOne >= nan);
  // Keep this strictly ascending and free of equal values: the loops take the order of the indices
  // as the expected order of the values. That is why zero appears once, as -0 would compare equal
  // to it.
  const std::vector<SoftwareExtended> ascending = {-SoftwareExtended::infinity(),
                                                   -kLargest,
                                                   SoftwareExtended(-1.5),
                                                   -kOne,
                                                   -kSmallest,
                                                   zero,
                                                   kSmallest,
                                                   kOne,
                                                   kOneAndAStep,
                                                   SoftwareExtended(1.5),
                                                   kLargest,
                                                   SoftwareExtended::infinity()};
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " " << j;
      EXPECT_EQ(ascending[i] <= ascending[j], i <= j) << i << " " << j;
      EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << " " << j;
    }
  }
}

}  // namespace
}  // namespace toolrate
