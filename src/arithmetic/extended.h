// The program's extended precision: the x87 extended format, a 64-bit significand with a
// 15-bit exponent, every operation rounded to nearest, ties to even. Two implementations of
// one interface, chosen when the build is configured:
//
//   HardwareExtended  the processor's long double, where that is the x87 format
//   SoftwareExtended  the same format in software (MPFR at precision 64, with the x87
//                     exponent range and its subnormals), on every processor
//
// `Extended` names the one the program uses: the software one where long double is another
// format, or when TOOLRATE_SOFTWARE_EXTENDED is set.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace toolrate {

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define TOOLRATE_HARDWARE_EXTENDED 1

class HardwareExtended {
 public:
  constexpr HardwareExtended() = default;
  // Every float, double and 64-bit integer widens exactly.
  constexpr HardwareExtended(float value) : value_(value) {}
  constexpr HardwareExtended(double value) : value_(value) {}
  template <std::integral Integer>
  constexpr HardwareExtended(Integer value) : value_(static_cast<long double>(value)) {}

  static constexpr HardwareExtended infinity() {
    return HardwareExtended(std::numeric_limits<long double>::infinity(), Raw{});
  }
  static constexpr HardwareExtended largest() {
    return HardwareExtended(std::numeric_limits<long double>::max(), Raw{});
  }

  friend HardwareExtended operator+(HardwareExtended a, HardwareExtended b) {
    return {a.value_ + b.value_, Raw{}};
  }
  friend HardwareExtended operator-(HardwareExtended a, HardwareExtended b) {
    return {a.value_ - b.value_, Raw{}};
  }
  friend HardwareExtended operator*(HardwareExtended a, HardwareExtended b) {
    return {a.value_ * b.value_, Raw{}};
  }
  friend HardwareExtended operator/(HardwareExtended a, HardwareExtended b) {
    return {a.value_ / b.value_, Raw{}};
  }
  HardwareExtended operator-() const { return {-value_, Raw{}}; }

  // IEEE comparisons: a NaN is unordered, so only != holds for it.
  friend bool operator==(HardwareExtended a, HardwareExtended b) { return a.value_ == b.value_; }
  friend bool operator<(HardwareExtended a, HardwareExtended b) { return a.value_ < b.value_; }
  friend bool operator<=(HardwareExtended a, HardwareExtended b) { return a.value_ <= b.value_; }
  friend bool operator>(HardwareExtended a, HardwareExtended b) { return a.value_ > b.value_; }
  friend bool operator>=(HardwareExtended a, HardwareExtended b) { return a.value_ >= b.value_; }

  // The nearest float, ties to even; an infinity beyond the float's range.
  float toSingle() const { return narrowed<float>(); }
  double toDouble() const { return narrowed<double>(); }

  // The whole number nearest, ties to even; nearest, ties away from zero; at or below.
  HardwareExtended nearestEvenInteger() const { return {std::nearbyint(value_), Raw{}}; }
  HardwareExtended nearestInteger() const { return {std::round(value_), Raw{}}; }
  HardwareExtended floor() const { return {std::floor(value_), Raw{}}; }
  // A whole value within the range of std::int64_t, as that integer.
  std::int64_t toInteger() const { return static_cast<std::int64_t>(value_); }

  bool isNaN() const { return std::isnan(value_); }

  // The processor's own value, for the tests that hold the software one against it.
  static HardwareExtended fromLongDouble(long double value) { return {value, Raw{}}; }
  long double toLongDouble() const { return value_; }

 private:
  struct Raw {};
  constexpr HardwareExtended(long double value, Raw) : value_(value) {}

  template <typename Narrow>
  Narrow narrowed() const {
    if constexpr (FLT_EVAL_METHOD != 0) {
      // Where float and double arithmetic is kept in x87 registers (i386), only a store to
      // memory is sure to round to the narrower format.
      const volatile Narrow stored = static_cast<Narrow>(value_);
      return stored;
    } else {
      return static_cast<Narrow>(value_);
    }
  }

  long double value_ = 0;
};

#endif

class SoftwareExtended {
 public:
  constexpr SoftwareExtended() = default;
  constexpr SoftwareExtended(float value) : SoftwareExtended(static_cast<double>(value)) {}
  constexpr SoftwareExtended(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    negative_ = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7ff) {
      kind_ = fraction == 0 ? Kind::Infinite : Kind::NaN;
    } else if (biased != 0 || fraction != 0) {
      // value = m * 2^e exactly; a subnormal has no hidden bit.
      const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
      setFinite(m, (biased == 0 ? 1 : biased) - 1075);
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

  static constexpr SoftwareExtended infinity() {
    SoftwareExtended value;
    value.kind_ = Kind::Infinite;
    return value;
  }
  static constexpr SoftwareExtended largest() {
    SoftwareExtended value;
    value.kind_ = Kind::Finite;
    value.significand_ = ~std::uint64_t{0};
    value.exponent_ = kMaxExponent;
    return value;
  }

  friend SoftwareExtended operator+(const SoftwareExtended& a, const SoftwareExtended& b);
  friend SoftwareExtended operator-(const SoftwareExtended& a, const SoftwareExtended& b);
  friend SoftwareExtended operator*(const SoftwareExtended& a, const SoftwareExtended& b);
  friend SoftwareExtended operator/(const SoftwareExtended& a, const SoftwareExtended& b);
  SoftwareExtended operator-() const {
    SoftwareExtended negated = *this;
    negated.negative_ = !negative_;
    return negated;
  }

  friend bool operator==(const SoftwareExtended& a, const SoftwareExtended& b);
  friend bool operator<(const SoftwareExtended& a, const SoftwareExtended& b);
  friend bool operator<=(const SoftwareExtended& a, const SoftwareExtended& b);
  friend bool operator>(const SoftwareExtended& a, const SoftwareExtended& b) { return b < a; }
  friend bool operator>=(const SoftwareExtended& a, const SoftwareExtended& b) { return b <= a; }

  float toSingle() const;
  double toDouble() const;

  SoftwareExtended nearestEvenInteger() const;
  SoftwareExtended nearestInteger() const;
  SoftwareExtended floor() const;
  std::int64_t toInteger() const;

  bool isNaN() const { return kind_ == Kind::NaN; }

  // The parts, for the implementation: value = 0.significand * 2^exponent, the significand's
  // top bit set, as MPFR counts them.
  enum class Kind : std::uint8_t { Zero, Finite, Infinite, NaN };
  static constexpr int kMaxExponent = 16384;   // the largest value is below 2^16384
  static constexpr int kMinExponent = -16444;  // the smallest subnormal is 2^-16445
  constexpr Kind kind() const { return kind_; }
  constexpr bool negative() const { return negative_; }
  constexpr std::uint64_t significand() const { return significand_; }
  constexpr std::int32_t exponent() const { return exponent_; }
  static constexpr SoftwareExtended fromParts(Kind kind, bool negative, std::uint64_t significand,
                                              std::int32_t exponent) {
    SoftwareExtended value;
    value.kind_ = kind;
    value.negative_ = negative;
    value.significand_ = significand;
    value.exponent_ = exponent;
    return value;
  }

 private:
  // m * 2^e for m > 0, normalised.
  constexpr void setFinite(std::uint64_t m, int e) {
    const int width = std::bit_width(m);
    kind_ = Kind::Finite;
    significand_ = m << (64 - width);
    exponent_ = e + width;
  }

  std::uint64_t significand_ = 0;
  std::int32_t exponent_ = 0;
  Kind kind_ = Kind::Zero;
  bool negative_ = false;
};

#if defined(TOOLRATE_HARDWARE_EXTENDED) && !defined(TOOLRATE_SOFTWARE_EXTENDED)
using Extended = HardwareExtended;
#else
using Extended = SoftwareExtended;
#endif

}  // namespace toolrate
