// The decimal form against hand-checked examples and against a slow exact reference.
#include "format/decimal_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/every_float.h"

namespace toolrate {
namespace {

// ---- The reference ------------------------------------------------------------------------
//
// Independent of the implementation on purpose: the float is taken apart with frexp, its
// whole part is turned into decimal by repeated division by ten, and its fraction is
// expanded digit by digit (times ten, take the carry out) until 17 significant digits and
// whether anything is left are known. The rounding to 16 digits is then done on that text.

// A little-endian multi-precision unsigned integer of 32-bit limbs, wide enough for a
// float's fraction times ten (2^172 * 10) and for its largest whole part (2^128).
using Limbs = std::array<std::uint32_t, 9>;

bool isZero(const Limbs& n) {
  return std::all_of(n.begin(), n.end(), [](std::uint32_t limb) { return limb == 0; });
}

Limbs shiftedLeft(std::uint64_t value, int shift) {
  Limbs n{};
  for (int bit = 0; bit < 64; ++bit) {
    if ((value >> bit) & 1) {
      const int at = bit + shift;
      n[at / 32] |= std::uint32_t{1} << (at % 32);
    }
  }
  return n;
}

// n /= 10, returning the remainder.
int divideByTen(Limbs& n) {
  std::uint64_t remainder = 0;
  std::size_t top = n.size();
  while (top > 0 && n[top - 1] == 0) --top;
  for (std::size_t i = top; i-- > 0;) {
    const std::uint64_t current = (remainder << 32) | n[i];
    n[i] = static_cast<std::uint32_t>(current / 10);
    remainder = current % 10;
  }
  return static_cast<int>(remainder);
}

// n = n * 10 mod 2^bits, returning the whole part that falls out above 2^bits.
int timesTenAbove(Limbs& n, int bits) {
  // Only the limbs that can hold the product: it is below 2^(bits + 4).
  const std::size_t used = std::min(n.size(), static_cast<std::size_t>((bits + 4) / 32 + 1));
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < used; ++i) {
    const std::uint64_t product = std::uint64_t{n[i]} * 10 + carry;
    n[i] = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  // n was below 2^bits, so the part above is below ten: four bits.
  int digit = 0;
  for (int bit = bits; bit < bits + 4; ++bit) {
    if ((n[bit / 32] >> (bit % 32)) & 1) {
      digit |= 1 << (bit - bits);
      n[bit / 32] &= ~(std::uint32_t{1} << (bit % 32));
    }
  }
  return digit;
}

std::string decimalText(Limbs n) {
  std::string text;
  while (!isZero(n)) text.insert(text.begin(), static_cast<char>('0' + divideByTen(n)));
  return text;
}

struct ReferenceForm {
  bool negative;
  std::string digits;
  int exponent;
};

ReferenceForm referenceDecimalForm(float value) {
  if (value == 0) return {false, "0", 0};
  const bool negative = std::signbit(value);
  int binaryExponent = 0;
  const double fraction = std::frexp(std::fabs(static_cast<double>(value)), &binaryExponent);
  // value = m * 2^e with m a whole number below 2^24.
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 24));
  const int e = binaryExponent - 24;

  Limbs whole{};
  Limbs rest{};  // the fraction, as rest / 2^s
  int s = 0;
  if (e >= 0) {
    whole = shiftedLeft(m, e);
  } else {
    s = -e;
    if (s < 64) whole = shiftedLeft(m >> s, 0);
    rest = shiftedLeft(s < 64 ? m & ((std::uint64_t{1} << s) - 1) : m, 0);
  }
  std::string significant = decimalText(whole);
  if (isZero(rest) && significant.size() <= 16) return {negative, significant, 0};

  int firstPower = static_cast<int>(significant.size()) - 1;
  int fractionDigits = 0;
  while (significant.size() < 17 && !isZero(rest)) {
    const int digit = timesTenAbove(rest, s);
    ++fractionDigits;
    if (significant.empty() && digit == 0) continue;
    if (significant.empty()) firstPower = -fractionDigits;
    significant += static_cast<char>('0' + digit);
  }
  bool sticky = !isZero(rest);
  if (significant.size() > 17) {
    sticky = sticky || significant.find_first_not_of('0', 17) != std::string::npos;
    significant.resize(17);
  }
  significant.resize(17, '0');

  std::string digits = significant.substr(0, 16);
  const char next = significant[16];
  const bool lastOdd = (digits.back() - '0') % 2 == 1;
  int exponent = firstPower - 15;
  if (next > '5' || (next == '5' && (sticky || lastOdd))) {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits = "1" + digits.substr(0, 15);
      ++exponent;
    } else {
      ++digits[i - 1];
    }
  }
  return {negative, digits, exponent};
}

// Empty when the implementation agrees with the reference, else a description.
std::string disagreement(float value) {
  const DecimalForm form = toDecimalForm(value);
  const ReferenceForm expected = referenceDecimalForm(value);
  if (form.negative == expected.negative && form.digits() == expected.digits &&
      form.exponent == expected.exponent) {
    return {};
  }
  char text[128];
  std::snprintf(text, sizeof text, "bits 0x%08x: got %s%.*se%d, expected %s%se%d",
                std::bit_cast<std::uint32_t>(value), form.negative ? "-" : "",
                static_cast<int>(form.digits().size()), form.digits().data(), form.exponent,
                expected.negative ? "-" : "", expected.digits.c_str(), expected.exponent);
  return text;
}

float fromBits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

// ---- Examples -----------------------------------------------------------------------------

struct FormCase {
  float value;
  bool negative;
  const char* digits;
  int exponent;
};

TEST(DecimalForm, GivesTheDigitsOfTheStoredValue) {
  const FormCase cases[] = {
      {0.0f, false, "0", 0},
      {-0.0f, false, "0", 0},
      {350.0f, false, "350", 0},
      {1e8f, false, "100000000", 0},
      {-3.0f, true, "3", 0},
      {82.3f, false, "8230000305175781", -14},      // held as 82.3000030517578125
      {1234.567f, false, "1234567016601562", -12},  // 1234.5670166015625: a tie, to even
      {0.5f, false, "5000000000000000", -16},
      {-0.5f, true, "5000000000000000", -16},
      {0.015625f, false, "1562500000000000", -17},
      {12345678901.0f, false, "12345678848", 0},
      {1e16f, false, "1000000027256422", 1},  // 10000000272564224, the first whole above
      {9999999827968.0f, false, "9999999827968", 0},
      {8388607.5f, false, "8388607500000000", -9},  // the largest float with a fraction
      {std::numeric_limits<float>::max(), false, "3402823466385289", 23},
      {std::numeric_limits<float>::denorm_min(), false, "1401298464324817", -60},
      {std::numeric_limits<float>::min(), false, "1175494350822288", -53},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value);
    const DecimalForm form = toDecimalForm(c.value);
    EXPECT_EQ(form.negative, c.negative);
    EXPECT_EQ(form.digits(), c.digits);
    EXPECT_EQ(form.exponent, c.exponent);
  }
}

TEST(DecimalForm, RoundsWholeNumbersOf10To16OrMore) {
  struct Case {
    std::uint64_t value;
    const char* digits;
    int exponent;
  };
  const Case cases[] = {
      {0, "0", 0},
      {76, "76", 0},
      {9'999'999'999'999'999, "9999999999999999", 0},
      {10'000'000'000'000'000, "1000000000000000", 1},
      {10'000'000'000'000'005, "1000000000000000", 1},  // a tie, down to even
      {10'000'000'000'000'015, "1000000000000002", 1},  // a tie, up to even
      {99'999'999'999'999'995, "1000000000000000", 2},  // the carry makes a new digit
      {std::numeric_limits<std::uint64_t>::max(), "1844674407370955", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value);
    const DecimalForm form = toDecimalFormWhole(c.value);
    EXPECT_FALSE(form.negative);
    EXPECT_EQ(form.digits(), c.digits);
    EXPECT_EQ(form.exponent, c.exponent);
  }
}

// ---- Exactness ----------------------------------------------------------------------------

TEST(DecimalForm, ReferenceAgreesWithHandWorkedValues) {
  // So that the comparisons below test against something that is itself right.
  const ReferenceForm tie = referenceDecimalForm(1234.567f);
  EXPECT_EQ(tie.digits, "1234567016601562");
  EXPECT_EQ(tie.exponent, -12);
  const ReferenceForm tiny = referenceDecimalForm(std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(tiny.digits, "1401298464324817");  // 2^-149 = 1.40129846432481707e-45
  EXPECT_EQ(tiny.exponent, -60);
  const ReferenceForm huge = referenceDecimalForm(std::numeric_limits<float>::max());
  EXPECT_EQ(huge.digits, "3402823466385289");  // 340282346638528859811704183484516925440
  EXPECT_EQ(huge.exponent, 23);
}

TEST(DecimalForm, MatchesTheExactReferenceAcrossAllExponents) {
  // Every biased exponent of both signs, with the edges of the significand and a spread of
  // random ones: about two and a half million floats.
  constexpr int kRandomPerExponent = 5000;
  const std::uint32_t edges[] = {0, 1, 2, 3, 0x400000, 0x400001, 0x7ffffe, 0x7fffff};
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::uint32_t> significand(0, 0x7fffff);
  int failures = 0;
  for (std::uint32_t sign = 0; sign < 2; ++sign) {
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
      std::vector<std::uint32_t> fractions(std::begin(edges), std::end(edges));
      for (int i = 0; i < kRandomPerExponent; ++i) fractions.push_back(significand(random));
      for (const std::uint32_t fraction : fractions) {
        const std::string problem = disagreement(fromBits(sign << 31 | exponent << 23 | fraction));
        if (!problem.empty() && ++failures <= 10) ADD_FAILURE() << problem;
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// Every one of the 2^32 patterns that is a number, on all cores; about an hour of one core, so
// it is left out of ordinary runs. scripts/check-every-float runs it.
TEST(DecimalForm, DISABLED_MatchesTheExactReferenceForEveryFloat) {
  const EveryFloatResult result =
      checkEveryFloat([](float value) { return !disagreement(value).empty(); });
  EXPECT_EQ(result.failures, 0u) << disagreement(fromBits(result.firstFailure));
}

}  // namespace
}  // namespace toolrate
