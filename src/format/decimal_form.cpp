// Exact conversion of a float to 16 correctly rounded decimal digits, in integer arithmetic.
//
// The pipeline: the float's bits give value = m * 2^e exactly. A whole value below 10^16 is
// written as it stands. Otherwise the power of ten p of the first digit is found, and
// q = value * 10^(15 - p) is computed exactly as an integer plus the bits that fall away,
// which decide the rounding (ties to even). A fraction needs m * 5^t with t up to 60, about
// 164 bits, so it is held in three 64-bit limbs; a whole value is below 2^128.
#include "format/decimal_form.h"

#include <bit>
#include <cassert>
#include <charconv>

#include "runtime/run_ending.h"

namespace toolrate {
namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr std::uint64_t kTenToThe15 = 1'000'000'000'000'000;
constexpr std::uint64_t kTenToThe16 = 10'000'000'000'000'000;

// ---- A 192-bit unsigned integer, just enough for m * 5^t ----------------------------------

struct Wide {
  std::array<std::uint64_t, 3> limbs{};  // least significant first
};

constexpr Wide timesSmall(const Wide& a, std::uint64_t factor) {
  Wide product;
  Uint128 carry = 0;
  for (std::size_t i = 0; i < product.limbs.size(); ++i) {
    const Uint128 partial = static_cast<Uint128>(a.limbs[i]) * factor + carry;
    product.limbs[i] = static_cast<std::uint64_t>(partial);
    carry = partial >> 64;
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
DecimalForm roundedWhole(bool negative, Uint128 n) {
  int exponent = 0;
  Uint128 scale = 1;
  while (n / scale >= kTenToThe16) {
    scale *= 10;
    ++exponent;
  }
  const auto q = static_cast<std::uint64_t>(n / scale);
  const Uint128 rest = n % scale;
  const Uint128 half = scale / 2;  // scale is 10 or more, so even
  const bool roundUp = rest > half || (rest == half && (q & 1) != 0);
  return roundedForm(negative, q, roundUp, exponent);
}

DecimalForm wholeForm(bool negative, Uint128 n) {
  if (n < kTenToThe16) return formOf(negative, static_cast<std::uint64_t>(n), 0);
  return roundedWhole(negative, n);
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
  int power = estimatedPowerOfTen(std::bit_width(m) - 1 - s);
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
  if (e >= 0) return wholeForm(negative, static_cast<Uint128>(m) << e);
  const int s = -e;
  if (s < 24 && (m & ((std::uint32_t{1} << s) - 1)) == 0) return formOf(negative, m >> s, 0);
  return roundedFraction(negative, m, s);
}

DecimalForm toDecimalFormWhole(std::uint64_t value) {
  if (value == 0) return DecimalForm{};
  return wholeForm(false, value);
}

}  // namespace toolrate
