// The program's extended precision: the x87 extended format, a 64-bit significand with a
// 15-bit exponent, every operation rounded to nearest, ties to even. Two implementations of
// one interface, chosen when the build is configured:
//
//   HardwareExtended  the processor's long double, where that is the x87 format
//   SoftwareExtended  the same format in integers (arithmetic/software_extended.h), on every
//                     processor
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

#include "arithmetic/software_extended.h"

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
      const volatile auto stored = static_cast<Narrow>(value_);
      return stored;
    } else {
      return static_cast<Narrow>(value_);
    }
  }

  long double value_ = 0;
};

#endif

#if defined(TOOLRATE_HARDWARE_EXTENDED) && !defined(TOOLRATE_SOFTWARE_EXTENDED)
using Extended = HardwareExtended;
#else
using Extended = SoftwareExtended;
#endif

}  // namespace toolrate
