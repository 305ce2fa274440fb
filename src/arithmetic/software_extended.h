// The x87 extended format in integers, on every processor: a sign, an exponent and a 64-bit
// significand, each operation rounded once to nearest, ties to even, into the x87 range with
// its subnormals, as the x87 rounds with its precision control at 64 bits. The hot operations
// are inline: a row of the cutting table is a handful of them.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

namespace toolrate {

// The hot operations are worth their code at every use.
#if defined(__GNUC__)
#define TOOLRATE_ALWAYS_INLINE [[gnu::always_inline]] inline
#else
#define TOOLRATE_ALWAYS_INLINE inline
#endif

// std::bit_cast, where the standard library has it (the page's toolchain does not).
template <typename To, typename From>
constexpr To bitCast(const From& from) {
#ifdef __cpp_lib_bit_cast
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

namespace wide {

// The high and low words of a 128-bit number.
struct Words {
  std::uint64_t high;
  std::uint64_t low;
};

// Where the compiler has no 128-bit integer, the products and quotients are formed from
// 32-bit halves; these are the fallbacks, kept callable everywhere so that they are tested.
constexpr Words productByHalves(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kHalf = 0xffffffff;
  const std::uint64_t low = (a & kHalf) * (b & kHalf);
  const std::uint64_t cross1 = (a & kHalf) * (b >> 32);
  const std::uint64_t cross2 = (a >> 32) * (b & kHalf);
  const std::uint64_t middle = (low >> 32) + (cross1 & kHalf) + (cross2 & kHalf);
  return {(a >> 32) * (b >> 32) + (cross1 >> 32) + (cross2 >> 32) + (middle >> 32),
          (middle << 32) | (low & kHalf)};
}

// (high:low) / divisor for a divisor with its top bit set and high below it: two steps of
// long division by 32-bit digits, each digit estimated from the divisor's top half and
// corrected at most twice.
constexpr std::uint64_t quotientByHalves(Words n, std::uint64_t divisor, std::uint64_t& remainder) {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const std::uint64_t top = divisor >> 32;
  const std::uint64_t bottom = divisor & (kBase - 1);
  const auto digit = [&](std::uint64_t partial, std::uint64_t next) {
    std::uint64_t q = partial / top;
    std::uint64_t rest = partial - q * top;
    while (q >= kBase || q * bottom > ((rest << 32) | next)) {
      --q;
      rest += top;
      if (rest >= kBase) break;
    }
    return q;
  };
  const std::uint64_t q1 = digit(n.high, n.low >> 32);
  const std::uint64_t partial = (n.high << 32) + (n.low >> 32) - q1 * divisor;
  const std::uint64_t q0 = digit(partial, n.low & (kBase - 1));
  remainder = (partial << 32) + (n.low & (kBase - 1)) - q0 * divisor;
  return (q1 << 32) + q0;
}

inline Words product(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
  const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
  return productByHalves(a, b);
#endif
}

inline std::uint64_t quotient(Words n, std::uint64_t divisor, std::uint64_t& remainder) {
#if defined(__x86_64__) && defined(__GNUC__)
  // One instruction; a 128-bit division would call a library routine.
  std::uint64_t q;
  __asm__("divq %4" : "=a"(q), "=d"(remainder) : "a"(n.low), "d"(n.high), "rm"(divisor) : "cc");
  return q;
#elif defined(__SIZEOF_INT128__) && !defined(__EMSCRIPTEN__)
  // WebAssembly has a 64-bit division but none of 128 bits: there the halves are quicker.
  const unsigned __int128 whole = (static_cast<unsigned __int128>(n.high) << 64) | n.low;
  const auto q = static_cast<std::uint64_t>(whole / divisor);
  remainder = n.low - q * divisor;
  return q;
#else
  return quotientByHalves(n, divisor, remainder);
#endif
}

}  // namespace wide

class SoftwareExtended {
 public:
  // Finite is 0, so that one test of two kinds ORed tells that both operands are finite.
  enum class Kind : std::uint8_t { Finite, Zero, Infinite, NaN };
  // A finite value is 0.significand * 2^exponent, the significand's top bit set.
  static constexpr int kMaxExponent = 16384;         // the largest value is below 2^16384
  static constexpr int kMinNormalExponent = -16381;  // the smallest normal value is 2^-16382
  static constexpr int kMinExponent = -16444;        // the smallest subnormal is 2^-16445

  constexpr SoftwareExtended() = default;
  constexpr SoftwareExtended(float value) : SoftwareExtended(fromSingle(value)) {}
  constexpr SoftwareExtended(double value) {
    const auto bits = bitCast<std::uint64_t>(value);
    negative_ = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7ff) {
      kind_ = fraction == 0 ? Kind::Infinite : Kind::NaN;
    } else if (biased != 0) {
      kind_ = Kind::Finite;
      significand_ = (fraction | (std::uint64_t{1} << 52)) << 11;
      exponent_ = biased - 1022;
    } else if (fraction != 0) {
      setFinite(fraction, -1074);  // a subnormal has no hidden bit
    }
  }
  template <std::integral Integer>
  constexpr SoftwareExtended(Integer value) {
    if (value == 0) return;
    negative_ = value < 0;
    // The magnitude of the most negative value too, in unsigned arithmetic.
    const auto magnitude = negative_ ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                     : static_cast<std::uint64_t>(value);
    setFinite(magnitude, 0);
  }

  static constexpr SoftwareExtended fromSingle(float value) {
    const auto bits = bitCast<std::uint32_t>(value);
    const int biased = static_cast<int>((bits >> 23) & 0xff);
    if (static_cast<unsigned>(biased - 1) >= 0xfe) [[unlikely]] {  // 0, subnormal, inf, NaN
      return {static_cast<double>(value)};
    }
    // The exponent's bits shift out; the sign's too.
    return fromParts(Kind::Finite, (bits >> 31) != 0, (std::uint64_t{bits} << 40) | kHalf,
                     biased - 126);
  }
  static constexpr SoftwareExtended infinity() { return fromParts(Kind::Infinite, false, 0, 0); }
  static constexpr SoftwareExtended largest() {
    return fromParts(Kind::Finite, false, ~std::uint64_t{0}, kMaxExponent);
  }
  static constexpr SoftwareExtended fromParts(Kind kind, bool negative, std::uint64_t significand,
                                              std::int32_t exponent) {
    SoftwareExtended value;
    value.kind_ = kind;
    value.negative_ = negative;
    value.significand_ = significand;
    value.exponent_ = exponent;
    return value;
  }

  constexpr Kind kind() const { return kind_; }
  constexpr bool negative() const { return negative_; }
  constexpr std::uint64_t significand() const { return significand_; }
  constexpr std::int32_t exponent() const { return exponent_; }
  bool isNaN() const { return kind_ == Kind::NaN; }

  TOOLRATE_ALWAYS_INLINE friend SoftwareExtended operator+(const SoftwareExtended& a,
                                                           const SoftwareExtended& b) {
    if (bothFinite(a, b)) [[likely]]
      return sum(a, b, b.negative_);
    return specialSum(a, b, b.negative_);
  }
  TOOLRATE_ALWAYS_INLINE friend SoftwareExtended operator-(const SoftwareExtended& a,
                                                           const SoftwareExtended& b) {
    if (bothFinite(a, b)) [[likely]]
      return sum(a, b, !b.negative_);
    return specialSum(a, b, !b.negative_);
  }
  TOOLRATE_ALWAYS_INLINE friend SoftwareExtended operator*(const SoftwareExtended& a,
                                                           const SoftwareExtended& b) {
    const bool negative = a.negative_ != b.negative_;
    if (!bothFinite(a, b)) [[unlikely]]
      return specialProduct(a, b, negative);
    wide::Words p = wide::product(a.significand_, b.significand_);
    int exponent = a.exponent_ + b.exponent_;
    if ((p.high >> 63) == 0) {  // a product of two significands in [1/2, 1) is in [1/4, 1)
      p = {(p.high << 1) | (p.low >> 63), p.low << 1};
      --exponent;
    }
    return rounded(negative, exponent, p);
  }
  TOOLRATE_ALWAYS_INLINE friend SoftwareExtended operator/(const SoftwareExtended& a,
                                                           const SoftwareExtended& b) {
    const bool negative = a.negative_ != b.negative_;
    if (!bothFinite(a, b)) [[unlikely]]
      return specialQuotient(a, b, negative);
    // The dividend's significand over 2^64, halved where it is not below the divisor, so
    // that the quotient fills 64 bits exactly.
    int exponent = a.exponent_ - b.exponent_;
    wide::Words n{a.significand_, 0};
    if (a.significand_ >= b.significand_) {
      n = {a.significand_ >> 1, a.significand_ << 63};
      ++exponent;
    }
    std::uint64_t remainder;
    const std::uint64_t q = wide::quotient(n, b.significand_, remainder);
    // Of the bits beyond the quotient only this matters: whether they reach one half (twice
    // the remainder against the divisor, that is the remainder against the rest of the
    // divisor), and whether anything else remains.
    const std::uint64_t rest = b.significand_ - remainder;
    const std::uint64_t beyond = (std::uint64_t{remainder >= rest} << 63) |
                                 std::uint64_t{remainder != rest && remainder != 0};
    return rounded(negative, exponent, {q, beyond});
  }
  SoftwareExtended operator-() const {
    SoftwareExtended negated = *this;
    negated.negative_ = !negative_;
    return negated;
  }

  // IEEE comparisons: a NaN is unordered, so only != holds for it; the two zeros are equal.
  friend bool operator==(const SoftwareExtended& a, const SoftwareExtended& b) {
    if (bothFinite(a, b)) [[likely]] {
      return a.negative_ == b.negative_ && a.exponent_ == b.exponent_ &&
             a.significand_ == b.significand_;
    }
    const Key x = a.key();
    const Key y = b.key();
    return ordered(a, b) && x.high == y.high && x.low == y.low;
  }
  friend bool operator<(const SoftwareExtended& a, const SoftwareExtended& b) {
    if (bothPositiveAndFinite(a, b)) [[likely]] {
      return a.exponent_ < b.exponent_ ||
             (a.exponent_ == b.exponent_ && a.significand_ < b.significand_);
    }
    const Key x = a.key();
    const Key y = b.key();
    return ordered(a, b) && (x.high < y.high || (x.high == y.high && x.low < y.low));
  }
  friend bool operator<=(const SoftwareExtended& a, const SoftwareExtended& b) {
    if (bothPositiveAndFinite(a, b)) [[likely]] {
      return a.exponent_ < b.exponent_ ||
             (a.exponent_ == b.exponent_ && a.significand_ <= b.significand_);
    }
    const Key x = a.key();
    const Key y = b.key();
    return ordered(a, b) && (x.high < y.high || (x.high == y.high && x.low <= y.low));
  }
  friend bool operator>(const SoftwareExtended& a, const SoftwareExtended& b) { return b < a; }
  friend bool operator>=(const SoftwareExtended& a, const SoftwareExtended& b) { return b <= a; }

  // The nearest float and double, ties to even; an infinity beyond their range.
  TOOLRATE_ALWAYS_INLINE float toSingle() const {
    // A float's normal range inline; rounding may carry into the infinity.
    const int biased = exponent_ + 126;
    if (kind_ == Kind::Finite && biased >= 1 && biased < 0xff) [[likely]] {
      const std::uint64_t kept = significand_ >> 40;
      const std::uint64_t bits = (std::uint64_t{negative_} << 31) +
                                 (std::uint64_t(biased - 1) << 23) + kept +
                                 roundingIncrement(kept, significand_ << 24);
      return bitCast<float>(static_cast<std::uint32_t>(bits));
    }
    return bitCast<float>(static_cast<std::uint32_t>(narrowed(kSingle)));
  }
  double toDouble() const { return bitCast<double>(narrowed(kDouble)); }

  // The whole number nearest, ties to even; nearest, ties away from zero; at or below.
  SoftwareExtended nearestEvenInteger() const;
  SoftwareExtended nearestInteger() const;
  SoftwareExtended floor() const;
  // A whole value within the range of std::int64_t, as that integer.
  std::int64_t toInteger() const;

 private:
  static constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;

  // m * 2^e for m > 0, normalised.
  constexpr void setFinite(std::uint64_t m, int e) {
    const int width = static_cast<int>(std::bit_width(m));
    kind_ = Kind::Finite;
    significand_ = m << (64 - width);
    exponent_ = e + width;
  }

  static bool bothFinite(const SoftwareExtended& a, const SoftwareExtended& b) {
    return (static_cast<unsigned>(a.kind_) | static_cast<unsigned>(b.kind_)) == 0;
  }
  static bool bothPositiveAndFinite(const SoftwareExtended& a, const SoftwareExtended& b) {
    return (static_cast<unsigned>(a.kind_) | static_cast<unsigned>(b.kind_) |
            static_cast<unsigned>(a.negative_) | static_cast<unsigned>(b.negative_)) == 0;
  }
  static bool ordered(const SoftwareExtended& a, const SoftwareExtended& b) {
    return a.kind_ != Kind::NaN && b.kind_ != Kind::NaN;
  }

  // A 128-bit number in the order of the values, for the comparisons: the magnitude as its
  // exponent and significand (both zeros 0, an infinity above every finite value), negated
  // for a negative value.
  struct Key {
    std::int64_t high;
    std::uint64_t low;
  };
  Key key() const {
    std::int64_t high = kind_ == Kind::Finite     ? exponent_ - kMinExponent + 1
                        : kind_ == Kind::Infinite ? kMaxExponent - kMinExponent + 2
                                                  : 0;
    std::uint64_t low = kind_ == Kind::Finite ? significand_ : 0;
    if (negative_) {
      high = -high - (low != 0);
      low = 0 - low;
    }
    return {high, low};
  }

  // `beyond` holds the bits past the significand: its top bit the one a tie is decided on,
  // the others only whether anything follows.
  static std::uint64_t roundingIncrement(std::uint64_t kept, std::uint64_t beyond) {
    return (beyond >> 63) & (((beyond << 1) != 0) | (kept & 1));
  }

  // (high, low) >> shift, for shift >= 1, with the bits shifted out folded into the lowest.
  static wide::Words shiftedRight(wide::Words n, int shift) {
    if (shift < 64) {
      const bool lost = (n.low << (64 - shift)) != 0;
      return {n.high >> shift, (n.high << (64 - shift)) | (n.low >> shift) | lost};
    }
    if (shift < 128) {
      const int s = shift - 64;
      const bool lost = n.low != 0 || (s != 0 && (n.high << (64 - s)) != 0);
      return {0, (n.high >> s) | lost};
    }
    return {0, (n.high | n.low) != 0};
  }

  // 0.(high low) * 2^exponent, high's top bit set, rounded once into the format.
  static SoftwareExtended rounded(bool negative, int exponent, wide::Words n) {
    // Below the normal range, or where rounding may overflow, out of line.
    if (exponent < kMinNormalExponent || exponent >= kMaxExponent) [[unlikely]] {
      return roundedAtTheEdges(negative, exponent, n);
    }
    std::uint64_t significand = n.high + roundingIncrement(n.high, n.low);
    if (significand == 0) [[unlikely]] {  // rounded up to the next power of two
      significand = kHalf;
      ++exponent;
    }
    return fromParts(Kind::Finite, negative, significand, exponent);
  }
  static SoftwareExtended roundedAtTheEdges(bool negative, int exponent, wide::Words n);

  TOOLRATE_ALWAYS_INLINE static SoftwareExtended sum(const SoftwareExtended& a,
                                                     const SoftwareExtended& b, bool bNegative) {
    // The larger magnitude first; its sign is the result's unless the two cancel exactly.
    const bool swap = a.exponent_ < b.exponent_ ||
                      (a.exponent_ == b.exponent_ && a.significand_ < b.significand_);
    const SoftwareExtended& large = swap ? b : a;
    const SoftwareExtended& small = swap ? a : b;
    const bool negative = swap ? bNegative : a.negative_;
    const bool subtract = a.negative_ != bNegative;
    const int apart = large.exponent_ - small.exponent_;
    const wide::Words addend = apart == 0 ? wide::Words{small.significand_, 0}
                                          : shiftedRight({small.significand_, 0}, apart);
    int exponent = large.exponent_;
    if (!subtract) {
      const std::uint64_t high = large.significand_ + addend.high;
      if (high >= large.significand_) return rounded(negative, exponent, {high, addend.low});
      // A carry out of the top: one bit more, the lowest one folded into what lies beyond.
      return rounded(negative, exponent + 1,
                     {kHalf | (high >> 1), (high << 63) | (addend.low >> 1) | (addend.low & 1)});
    }
    std::uint64_t low = 0 - addend.low;
    std::uint64_t high = large.significand_ - addend.high - (addend.low != 0);
    if (high == 0) [[unlikely]] {
      if (low == 0) return {};  // x - x is +0 when rounding to nearest
      high = low;               // close operands: the difference is exact
      low = 0;
      exponent -= 64;
    }
    const int shift = std::countl_zero(high);
    if (shift != 0) {
      high = (high << shift) | (low >> (64 - shift));
      low <<= shift;
      exponent -= shift;
    }
    return rounded(negative, exponent, {high, low});
  }

  static SoftwareExtended specialSum(const SoftwareExtended& a, const SoftwareExtended& b,
                                     bool bNegative);
  static SoftwareExtended specialProduct(const SoftwareExtended& a, const SoftwareExtended& b,
                                         bool negative);
  static SoftwareExtended specialQuotient(const SoftwareExtended& a, const SoftwareExtended& b,
                                          bool negative);

  // The layout of a narrower binary format.
  struct Narrow {
    int fractionBits;
    int exponentBits;
  };
  static constexpr Narrow kSingle{23, 8};
  static constexpr Narrow kDouble{52, 11};

  // The bits of the nearest value in `format`.
  std::uint64_t narrowed(Narrow format) const;

  std::uint64_t significand_ = 0;
  std::int32_t exponent_ = 0;
  Kind kind_ = Kind::Zero;
  bool negative_ = false;
};

}  // namespace toolrate
