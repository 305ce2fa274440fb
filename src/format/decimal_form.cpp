// Exact conversion of a float to 16 correctly rounded decimal digits, in 64-bit integers.
//
// The pipeline: the float's bits give value = m * 2^e exactly. A whole value below 10^16 is
// written as it stands. A fraction's power of ten p of the first digit is found, and
// q = value * 10^(15 - p) is computed exactly as an integer plus the bits that fall away,
// which decide the rounding (ties to even). That needs m * 5^t with t up to 60, about 164
// bits, so it is held in three 64-bit limbs. A whole value of 10^16 or more (up to 2^128,
// and rare in a report) is rounded by std::to_chars, which rounds a double's exact value to
// nearest, ties to even: a double holds every float exactly.
#include "format/decimal_form.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>

#include "runtime/run_ending.h"

namespace toolrate {
namespace {

constexpr std::uint64_t kTenToThe15 = 1'000'000'000'000'000;
constexpr std::uint64_t kTenToThe16 = 10'000'000'000'000'000;

// ---- A 192-bit unsigned integer, just enough for m * 5^t ----------------------------------

struct Wide {
  std::array<std::uint64_t, 3> limbs{};  // least significant first
};

// a * factor, the limbs multiplied by halves so that every partial product fits 64 bits.
constexpr Wide timesSmall(const Wide& a, std::uint32_t factor) {
  constexpr std::uint64_t kLowHalf = 0xffff'ffff;
  Wide product;
  std::uint64_t carry = 0;  // below 2^32
  for (std::size_t i = 0; i < product.limbs.size(); ++i) {
    const std::uint64_t low = (a.limbs[i] & kLowHalf) * factor + carry;
    const std::uint64_t high = (a.limbs[i] >> 32) * factor + (low >> 32);
    product.limbs[i] = (high << 32) | (low & kLowHalf);
    carry = high >> 32;
  }
  return product;  // the callers' products stay below 2^192
}

// The 64 bits of n starting at bit `shift`.
std::uint64_t bitsFrom(const Wide& n, int shift) {
  assert(shift >= 0 && shift < 192);
  const int limb = shift / 64;
  const int offset = shift % 64;
  std::uint64_t bits = n.limbs[limb] >> offset;
  if (offset != 0 && limb + 1 < 3) bits |= n.limbs[limb + 1] << (64 - offset);
  return bits;
}

bool bitAt(const Wide& n, int bit) {
  return (n.limbs[bit / 64] >> (bit % 64)) & 1;
}

bool anyBitBelow(const Wide& n, int bit) {
  for (int limb = 0; limb < bit / 64; ++limb) {
    if (n.limbs[limb] != 0) return true;
  }
  const int offset = bit % 64;
  return offset != 0 && (n.limbs[bit / 64] << (64 - offset)) != 0;
}

// 5^t for every t a float's fraction needs (the smallest subnormal needs 60), with room for
// an estimate of the decimal power that is one too small.
constexpr int kMaxFivePower = 63;
constexpr auto kPowersOfFive = [] {
  std::array<Wide, kMaxFivePower + 1> powers{};
  powers[0].limbs[0] = 1;
  for (std::size_t t = 1; t < powers.size(); ++t) powers[t] = timesSmall(powers[t - 1], 5);
  return powers;
}();

// ---- Building the form --------------------------------------------------------------------

DecimalForm formOf(bool negative, std::uint64_t digits, int exponent) {
  DecimalForm form;
  form.negative = negative;
  form.exponent = static_cast<std::int16_t>(exponent);
  const auto end = std::to_chars(form.digitBuffer.data(),
                                 form.digitBuffer.data() + DecimalForm::kMaxDigits, digits)
                       .ptr;
  form.digitCount = static_cast<std::uint8_t>(end - form.digitBuffer.data());
  return form;
}

// q rounded up or not, kept to 16 digits: 9999999999999999 rounding up becomes 10^15 at the
// next power of ten, which is the same number.
DecimalForm roundedForm(bool negative, std::uint64_t q, bool roundUp, int exponent) {
  if (roundUp) ++q;
  if (q == kTenToThe16) {
    q = kTenToThe15;
    ++exponent;
  }
  return formOf(negative, q, exponent);
}

// A whole number of 10^16 or more, rounded to 16 digits.
DecimalForm roundedWhole(std::uint64_t n) {
  int exponent = 0;
  std::uint64_t scale = 1;
  while (n / scale >= kTenToThe16) {
    scale *= 10;
    ++exponent;
  }
  const std::uint64_t q = n / scale;
  const std::uint64_t rest = n % scale;
  const std::uint64_t half = scale / 2;  // scale is 10 or more, so even
  const bool roundUp = rest > half || (rest == half && (q & 1) != 0);
  return roundedForm(false, q, roundUp, exponent);
}

// A whole float of 10^16 or more, from the text "d.ddddddddddddddde+xx" of its 16 digits.
DecimalForm roundedWholeFloat(bool negative, float magnitude) {
  constexpr int kFractionDigits = DecimalForm::kMaxDigits - 1;
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, static_cast<double>(magnitude),
                                 std::chars_format::scientific, kFractionDigits)
                       .ptr;
  DecimalForm form;
  form.negative = negative;
  form.digitBuffer[0] = text[0];
  std::copy(text + 2, text + 2 + kFractionDigits, form.digitBuffer.begin() + 1);
  form.digitCount = DecimalForm::kMaxDigits;
  int leadingPower = 0;
  std::from_chars(text + 2 + kFractionDigits + 2, end, leadingPower);  // past "e+"
  form.exponent = static_cast<std::int16_t>(leadingPower - kFractionDigits);
  return form;
}

// floor(b * log10(2)), or one more for some negative b; the caller corrects it.
int estimatedPowerOfTen(int binaryPower) {
  return (binaryPower * 78913) >> 18;
}

struct ScaledValue {
  std::uint64_t whole;  // floor(m * 10^t / 2^s)
  bool roundUp;         // to nearest, ties to even
};

// m * 10^t / 2^s = m * 5^t / 2^(s - t), for a result below about 10^17.
ScaledValue scaleFraction(std::uint32_t m, int s, int t) {
  assert(t >= 0 && t <= kMaxFivePower);
  const Wide n = timesSmall(kPowersOfFive[t], m);
  if (s <= t) return {n.limbs[0] << (t - s), false};  // exact
  const int shift = s - t;
  const std::uint64_t whole = bitsFrom(n, shift);
  const bool half = bitAt(n, shift - 1);
  const bool roundUp = half && (anyBitBelow(n, shift - 1) || (whole & 1) != 0);
  return {whole, roundUp};
}

// A value m / 2^s that is not whole (so below 2^23), rounded to 16 digits.
DecimalForm roundedFraction(bool negative, std::uint32_t m, int s) {
  int power = estimatedPowerOfTen(static_cast<int>(std::bit_width(m)) - 1 - s);
  for (;;) {
    const ScaledValue scaled = scaleFraction(m, s, 15 - power);
    if (scaled.whole >= kTenToThe16) {
      ++power;
    } else if (scaled.whole < kTenToThe15) {
      --power;
    } else {
      return roundedForm(negative, scaled.whole, scaled.roundUp, power - 15);
    }
  }
}

}  // namespace

DecimalForm toDecimalForm(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const int biasedExponent = static_cast<int>((bits >> 23) & 0xff);
  const std::uint32_t fraction = bits & 0x7fffff;
  if (biasedExponent == 0xff) raiseRunError(RunError::Overflow);
  if (biasedExponent == 0 && fraction == 0) return DecimalForm{};  // either zero, unsigned

  // value = m * 2^e exactly; subnormals have no hidden bit.
  const std::uint32_t m = biasedExponent == 0 ? fraction : fraction | 0x800000;
  const int e = (biasedExponent == 0 ? 1 : biasedExponent) - 150;
  if (e >= 0) {
    // Below 2^54 the shift fits and the value may be below 10^16.
    if (std::bit_width(m) + e <= 54 && (std::uint64_t{m} << e) < kTenToThe16) {
      return formOf(negative, std::uint64_t{m} << e, 0);
    }
    return roundedWholeFloat(negative, std::fabs(value));
  }
  const int s = -e;
  if (s < 24 && (m & ((std::uint32_t{1} << s) - 1)) == 0) return formOf(negative, m >> s, 0);
  return roundedFraction(negative, m, s);
}

DecimalForm toDecimalFormWhole(std::uint64_t value) {
  if (value == 0) return DecimalForm{};
  if (value < kTenToThe16) return formOf(false, value, 0);
  return roundedWhole(value);
}

}  // namespace toolrate
