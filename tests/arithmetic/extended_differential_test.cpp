// The software extended precision against the processor's, bit for bit, where the processor
// has the x87 format: the hardware is the reference. Millions of operand pairs, from random
// bit patterns and from the places where rounding is hard: exact ties, the edges of a
// float's range and of the extended range, subnormal results, quotients near 0 and near
// overflow; and every pair of the special values. With each result, the faults that a run
// tells from it must be the ones the processor's status flags show.
#include "arithmetic/extended.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace toolrate {
namespace {

#ifdef TOOLRATE_HARDWARE_EXTENDED

using Kind = SoftwareExtended::Kind;

// The x87 format in memory: a 64-bit significand with its integer bit, then 15 bits of
// biased exponent and the sign.
struct X87Bits {
  std::uint64_t significand;
  std::uint16_t signAndExponent;
};

X87Bits bitsOf(long double value) {
  X87Bits bits{};
  std::memcpy(&bits.significand, &value, 8);
  std::memcpy(&bits.signAndExponent, reinterpret_cast<const char*>(&value) + 8, 2);
  return bits;
}

long double fromBits(X87Bits bits) {
  long double value = 0;
  std::memcpy(&value, &bits.significand, 8);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &bits.signAndExponent, 2);
  return value;
}

// The hardware value as the software type's parts: 0.significand * 2^exponent.
SoftwareExtended asSoftware(long double value) {
  const X87Bits bits = bitsOf(value);
  const bool negative = (bits.signAndExponent >> 15) != 0;
  const int biased = bits.signAndExponent & 0x7fff;
  if (biased == 0x7fff) {
    const bool nan = (bits.significand << 1) != 0;
    return SoftwareExtended::fromParts(nan ? Kind::NaN : Kind::Infinite, nan ? false : negative, 0,
                                       0);
  }
  if (bits.significand == 0) return SoftwareExtended::fromParts(Kind::Zero, negative, 0, 0);
  // A subnormal has the exponent of the smallest normal and no integer bit.
  const int shift = std::countl_zero(bits.significand);
  const int exponent = (biased == 0 ? 1 : biased) - 16382 - shift;
  return SoftwareExtended::fromParts(Kind::Finite, negative, bits.significand << shift, exponent);
}

long double asHardware(const SoftwareExtended& value) {
  const std::uint16_t sign = value.negative() ? 0x8000 : 0;
  switch (value.kind()) {
    case Kind::Zero:
      return fromBits({0, sign});
    case Kind::Infinite:
      return fromBits({std::uint64_t{1} << 63, static_cast<std::uint16_t>(sign | 0x7fff)});
    case Kind::NaN:
      return fromBits({std::uint64_t{3} << 62, 0x7fff});
    case Kind::Finite:
      break;
  }
  const int biased = value.exponent() + 16382;
  if (biased >= 1) {
    return fromBits({value.significand(), static_cast<std::uint16_t>(sign | biased)});
  }
  return fromBits({value.significand() >> (1 - biased), sign});  // a subnormal
}

bool sameValue(const SoftwareExtended& a, const SoftwareExtended& b) {
  if (a.kind() != b.kind()) return false;
  if (a.kind() == Kind::NaN) return true;
  if (a.negative() != b.negative()) return false;
  return a.kind() != Kind::Finite ||
         (a.significand() == b.significand() && a.exponent() == b.exponent());
}

std::string described(long double value) {
  const X87Bits bits = bitsOf(value);
  char text[64];
  std::snprintf(text, sizeof text, "%04x:%016llx (%La)", bits.signAndExponent,
                static_cast<unsigned long long>(bits.significand), value);
  return text;
}

// ---- Operands -------------------------------------------------------------------------

class Operands {
 public:
  explicit Operands(std::uint32_t seed) : random_(seed) {}

  // Any finite value, normal or subnormal, with random bits.
  long double anyPattern() {
    X87Bits bits{bits64(), static_cast<std::uint16_t>(bits64() % 0x7fff)};
    if ((bits.signAndExponent & 0x7fff) != 0)
      bits.significand |= std::uint64_t{1} << 63;
    else
      bits.significand &= ~(std::uint64_t{1} << 63);
    if (bits64() & 1) bits.signAndExponent |= 0x8000;
    return fromBits(bits);
  }

  // A value with `exponent` (unbiased, the integer bit's) and a significand whose low bits are
  // mostly clear, so that sums and products of two of them land exactly on ties and exact
  // results.
  long double sparse(int exponent) {
    const int width = 1 + static_cast<int>(bits64() % 40);
    const std::uint64_t significand =
        ((bits64() >> (64 - width)) | (std::uint64_t{1} << (width - 1))) << (64 - width);
    return withExponent(significand, exponent);
  }

  // Sparse or full significands with an exponent from `lowest` to `highest`; below the
  // normal range they are shifted into a subnormal.
  long double near(int lowest, int highest) {
    const int span = highest - lowest + 1;
    const int exponent = lowest + static_cast<int>(bits64() % static_cast<std::uint64_t>(span));
    if (bits64() & 1) return sparse(exponent);
    return withExponent(bits64() | std::uint64_t{1} << 63, exponent);
  }

  std::uint64_t bits64() { return random_(); }

 private:
  long double withExponent(std::uint64_t significand, int exponent) {
    int biased = exponent + 16383;
    if (biased < 1) {
      const int shift = 1 - biased;
      significand = shift < 64 ? significand >> shift : 0;
      if (significand == 0) significand = 1;  // the smallest subnormal
      biased = 0;
    }
    const auto sign = static_cast<std::uint16_t>((bits64() & 1) << 15);
    return fromBits({significand, static_cast<std::uint16_t>(sign | biased)});
  }

  std::mt19937_64 random_;
};

struct Operation {
  const char* name;
  long double (*hardware)(long double, long double);
  SoftwareExtended (*software)(const SoftwareExtended&, const SoftwareExtended&);
};

const Operation kOperations[] = {
    {"+", [](long double a, long double b) { return a + b; },
     [](const SoftwareExtended& a, const SoftwareExtended& b) { return a + b; }},
    {"-", [](long double a, long double b) { return a - b; },
     [](const SoftwareExtended& a, const SoftwareExtended& b) { return a - b; }},
    {"*", [](long double a, long double b) { return a * b; },
     [](const SoftwareExtended& a, const SoftwareExtended& b) { return a * b; }},
    {"/", [](long double a, long double b) { return a / b; },
     [](const SoftwareExtended& a, const SoftwareExtended& b) { return a / b; }},
};

constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// The faults that a run tells from values rather than from the status flags: a NaN out of
// operands that are not, an infinity out of finite ones, a division by zero where the divisor
// is zero (0 / 0 is an invalid operation).
int faultsOf(const Operation& op, const SoftwareExtended& a, const SoftwareExtended& b,
             const SoftwareExtended& result) {
  if (a.isNaN() || b.isNaN()) return 0;
  if (result.isNaN()) return FE_INVALID;
  if (result.kind() != Kind::Infinite || a.kind() == Kind::Infinite || b.kind() == Kind::Infinite) {
    return 0;
  }
  return op.name[0] == '/' && b.kind() == Kind::Zero ? FE_DIVBYZERO : FE_OVERFLOW;
}

int faultsOfStore(const SoftwareExtended& value, float single) {
  return std::isinf(single) && value.kind() == Kind::Finite ? FE_OVERFLOW : 0;
}

// The status flags that `work` raises. The operands and the result go through volatiles so
// that the work stays between the reading of the flags.
template <typename Work>
int flagsRaisedBy(Work work) {
  if (std::fetestexcept(kFaultFlags) != 0) std::feclearexcept(kFaultFlags);
  work();
  return std::fetestexcept(kFaultFlags);
}

// Checks every operation, the comparisons and the store to a float on `pairs` operand pairs,
// with the faults of each; returns the number of disagreements, reporting the first few.
int disagreementsOn(int pairs, const std::function<std::pair<long double, long double>()>& next) {
  int failures = 0;
  const auto fail = [&](const std::string& what) {
    if (++failures <= 5) ADD_FAILURE() << what;
  };
  for (int i = 0; i < pairs; ++i) {
    const auto operands = next();
    const long double a = operands.first;
    const long double b = operands.second;
    const SoftwareExtended softA = asSoftware(a);
    const SoftwareExtended softB = asSoftware(b);
    if (bitsOf(asHardware(softA)).significand != bitsOf(a).significand) {
      fail("the parts of " + described(a));
    }
    for (const Operation& op : kOperations) {
      volatile long double x = a;
      volatile long double y = b;
      volatile long double held = 0;
      const int flags = flagsRaisedBy([&] { held = op.hardware(x, y); });
      const long double expected = held;
      const SoftwareExtended got = op.software(softA, softB);
      const auto what = [&] { return described(a) + " " + op.name + " " + described(b); };
      if (!sameValue(got, asSoftware(expected))) {
        fail(what() + ": hardware " + described(expected) + ", software " +
             described(asHardware(got)));
      }
      if (faultsOf(op, softA, softB, got) != flags) {
        fail(what() + ": the faults " + std::to_string(faultsOf(op, softA, softB, got)) +
             ", the flags " + std::to_string(flags));
      }
      volatile float stored = 0;
      const int storeFlags = flagsRaisedBy([&] { stored = static_cast<float>(held); });
      const float single = stored;
      const float softSingle = got.toSingle();
      if (std::bit_cast<std::uint32_t>(single) != std::bit_cast<std::uint32_t>(softSingle) &&
          !(std::isnan(single) && std::isnan(softSingle))) {
        fail("float of " + described(expected) + ": hardware " + std::to_string(single) +
             ", software " + std::to_string(softSingle));
      }
      if (faultsOfStore(got, softSingle) != storeFlags) {
        fail("float of " + described(expected) + ": the faults differ from the flags " +
             std::to_string(storeFlags));
      }
    }
    if ((a < b) != (softA < softB) || (a <= b) != (softA <= softB) ||
        (a == b) != (softA == softB)) {
      fail("comparison of " + described(a) + " and " + described(b));
    }
  }
  return failures;
}

constexpr int kPairs = 1'000'000;

TEST(ExtendedDifferential, RandomBitPatterns) {
  Operands operands(1);
  EXPECT_EQ(disagreementsOn(kPairs,
                            [&] {
                              return std::pair{operands.anyPattern(), operands.anyPattern()};
                            }),
            0);
}

TEST(ExtendedDifferential, ExactTiesAndNearbyExponents) {
  Operands operands(2);
  EXPECT_EQ(disagreementsOn(
                kPairs,
                [&] {
                  const int exponent = static_cast<int>(operands.bits64() % 200) - 100;
                  const int apart = static_cast<int>(operands.bits64() % 70);
                  return std::pair{operands.sparse(exponent), operands.sparse(exponent - apart)};
                }),
            0);
}

TEST(ExtendedDifferential, EdgesOfTheFloatRange) {
  // Results around the largest float (2^128) and through the float's subnormals (2^-126 to
  // 2^-149), from operands of ordinary size.
  Operands operands(3);
  EXPECT_EQ(disagreementsOn(kPairs,
                            [&] {
                              const bool high = operands.bits64() & 1;
                              const long double a =
                                  high ? operands.near(120, 130) : operands.near(-160, -120);
                              return std::pair{a, operands.near(-3, 3)};
                            }),
            0);
}

TEST(ExtendedDifferential, EdgesOfTheExtendedRange) {
  // Overflow past 2^16384, subnormal results down to 2^-16445 and below, and quotients of
  // the largest and smallest magnitudes.
  Operands operands(4);
  EXPECT_EQ(disagreementsOn(
                kPairs,
                [&] {
                  switch (operands.bits64() % 4) {
                    case 0:
                      return std::pair{operands.near(16370, 16383), operands.near(0, 20)};
                    case 1:
                      return std::pair{operands.near(-16445, -16370), operands.near(-20, 2)};
                    case 2:
                      return std::pair{operands.near(16370, 16383), operands.near(-16445, -16370)};
                    default:
                      return std::pair{operands.near(-16445, -16370), operands.near(16370, 16383)};
                  }
                }),
            0);
}

// Zeros, infinities, a NaN, the edges of the subnormals and of the normal range, of a
// float's and of a double's, values whose sums and products fall halfway between two
// neighbours, and halves for the whole-number roundings; each with both signs.
std::vector<long double> specialValues() {
  constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
  const auto at = [](std::uint64_t significand, int biased) {
    return fromBits({significand, static_cast<std::uint16_t>(biased)});
  };
  const std::vector<long double> positive = {
      // The subnormals, the smallest normals.
      0.0L, at(1, 0), at(2, 0), at(3, 0), at(kTop - 1, 0), at(kTop, 1), at(kTop | 1, 1),
      // 1, the next value, 1.5, a half and three quarters of 1's step, the value below 2,
      // the largest values.
      1.0L, at(kTop | 1, 16383), 1.5L, at(kTop, 16383 - 64), at(kTop | kTop >> 1, 16383 - 64),
      at(~std::uint64_t{0}, 16383), at(kTop, 0x7ffe), at(~std::uint64_t{0}, 0x7ffe),
      // A float's largest, halfway from it to 2^128, its subnormals and ties among them.
      FLT_MAX, static_cast<long double>(FLT_MAX) + 0x1p103L, FLT_MIN, 0x1p-149L, 0x1p-150L,
      0x3p-150L,
      // The same for a double.
      DBL_MAX, static_cast<long double>(DBL_MAX) + 0x1p970L, 0x1p-1074L, 0x1p-1075L, 0x3p-1075L,
      // The table's constants; halves, 2^62 + 1/2, 2^63 - 1/2 and 2^64 - 1 for the roundings.
      0.2618, 1.0001, 0.5L, 2.5L, at(kTop | 1, 16383 + 62), at(~std::uint64_t{0}, 16383 + 62),
      at(~std::uint64_t{0}, 16383 + 63), std::numeric_limits<long double>::infinity()};
  std::vector<long double> values = positive;
  for (const long double value : positive) values.push_back(-value);
  values.push_back(std::numeric_limits<long double>::quiet_NaN());
  return values;
}

TEST(ExtendedDifferential, EveryPairOfSpecialValues) {
  const std::vector<long double> values = specialValues();
  std::size_t index = 0;
  EXPECT_EQ(
      disagreementsOn(static_cast<int>(values.size() * values.size()),
                      [&] {
                        const std::size_t i = index++;
                        return std::pair{values[i / values.size()], values[i % values.size()]};
                      }),
      0);
}

TEST(ExtendedDifferential, WholeNumberRoundingsOfSpecialValues) {
  for (const long double value : specialValues()) {
    SCOPED_TRACE(described(value));
    const HardwareExtended hard = HardwareExtended::fromLongDouble(value);
    const SoftwareExtended soft = asSoftware(value);
    const auto same = [](HardwareExtended h, const SoftwareExtended& s) {
      return sameValue(asSoftware(h.toLongDouble()), s);
    };
    EXPECT_TRUE(same(hard.nearestEvenInteger(), soft.nearestEvenInteger()));
    EXPECT_TRUE(same(hard.nearestInteger(), soft.nearestInteger()));
    EXPECT_TRUE(same(hard.floor(), soft.floor()));
    const double asDouble = hard.toDouble();
    if (!std::isnan(asDouble)) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(asDouble),
                std::bit_cast<std::uint64_t>(soft.toDouble()));
    }
    if (std::fabs(value) < 0x1p63L) {
      EXPECT_EQ(hard.toInteger(), soft.toInteger());
    }
  }
}

TEST(ExtendedDifferential, WholeNumberRoundingsAndWidenings) {
  Operands operands(5);
  int failures = 0;
  for (int i = 0; i < kPairs; ++i) {
    // Halves and quarters of numbers up to 2^40, both signs: ties for the roundings.
    const auto whole = static_cast<std::int64_t>(operands.bits64() >> 24) - (1LL << 39);
    const long double value = fromBits(bitsOf(static_cast<long double>(whole) / 4));
    const HardwareExtended hard = HardwareExtended::fromLongDouble(value);
    const SoftwareExtended soft = asSoftware(value);
    const bool same =
        hard.nearestEvenInteger().toInteger() == soft.nearestEvenInteger().toInteger() &&
        hard.nearestInteger().toInteger() == soft.nearestInteger().toInteger() &&
        hard.floor().toInteger() == soft.floor().toInteger() && hard.toDouble() == soft.toDouble();
    if (!same && ++failures <= 5) ADD_FAILURE() << described(value);

    const auto bits = operands.bits64();
    const auto asDouble = std::bit_cast<double>(bits);
    if (!std::isnan(asDouble) &&
        !sameValue(SoftwareExtended(asDouble), asSoftware(static_cast<long double>(asDouble)))) {
      if (++failures <= 5) ADD_FAILURE() << "widening " << asDouble;
    }
    const auto integer = static_cast<std::int64_t>(bits);
    if (!sameValue(SoftwareExtended(integer), asSoftware(static_cast<long double>(integer))) &&
        ++failures <= 5) {
      ADD_FAILURE() << "widening " << integer;
    }
  }
  EXPECT_EQ(failures, 0);
}

#endif

}  // namespace
}  // namespace toolrate
