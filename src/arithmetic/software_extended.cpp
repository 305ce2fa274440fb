// The parts of the software extended type that are off the hot path: results at the edges
// of the range, infinities, NaNs and zeros as operands, the narrowing of what is no normal
// float, and the whole-number roundings.
#include "arithmetic/software_extended.h"

#include <limits>

namespace toolrate {
namespace {

using Kind = SoftwareExtended::Kind;

SoftwareExtended special(Kind kind, bool negative) {
  return SoftwareExtended::fromParts(kind, negative, 0, 0);
}

SoftwareExtended notANumber() {
  return special(Kind::NaN, false);
}

enum class Toward : std::uint8_t { NearestEven, NearestAway, Below };

SoftwareExtended wholeNumber(const SoftwareExtended& x, Toward toward) {
  // From 2^63 up every value is whole.
  if (x.kind() != Kind::Finite || x.exponent() >= 64) return x;
  const int exponent = x.exponent();
  const std::uint64_t significand = x.significand();
  // The whole part and the fraction after it, the fraction's top bit worth one half.
  const std::uint64_t whole = exponent <= 0 ? 0 : significand >> (64 - exponent);
  const std::uint64_t fraction = exponent < 0    ? 1  // below one half, not zero
                                 : exponent == 0 ? significand
                                                 : significand << exponent;
  bool up = false;
  switch (toward) {
    case Toward::NearestEven:
      up = (fraction >> 63) != 0 && ((fraction << 1) != 0 || (whole & 1) != 0);
      break;
    case Toward::NearestAway:
      up = (fraction >> 63) != 0;
      break;
    case Toward::Below:
      up = x.negative() && fraction != 0;
      break;
  }
  const std::uint64_t magnitude = whole + up;  // at most 2^63
  if (magnitude == 0) return special(Kind::Zero, x.negative());
  const SoftwareExtended rounded(magnitude);
  return x.negative() ? -rounded : rounded;
}

}  // namespace

SoftwareExtended SoftwareExtended::roundedAtTheEdges(bool negative, int exponent, wide::Words n) {
  if (exponent >= kMinNormalExponent) {
    std::uint64_t significand = n.high + roundingIncrement(n.high, n.low);
    if (significand == 0) {
      significand = kHalf;
      ++exponent;
    }
    if (exponent > kMaxExponent) return special(Kind::Infinite, negative);
    return fromParts(Kind::Finite, negative, significand, exponent);
  }
  // Below the normal range the significand keeps only the bits down to 2^-16445.
  const wide::Words shifted = shiftedRight(n, kMinNormalExponent - exponent);
  const std::uint64_t units = shifted.high + roundingIncrement(shifted.high, shifted.low);
  if (units == 0) return special(Kind::Zero, negative);
  const SoftwareExtended value(units);
  return fromParts(Kind::Finite, negative, value.significand_,
                   value.exponent_ + kMinNormalExponent - 64);
}

std::uint64_t SoftwareExtended::narrowed(Narrow format) const {
  const int maxBiased = (1 << format.exponentBits) - 1;  // an infinity's or a NaN's
  const std::uint64_t sign = std::uint64_t{negative_}
                             << (format.fractionBits + format.exponentBits);
  const std::uint64_t infinity = sign | std::uint64_t(maxBiased) << format.fractionBits;
  switch (kind_) {
    case Kind::Zero:
      return sign;
    case Kind::Infinite:
      return infinity;
    case Kind::NaN:
      return infinity | std::uint64_t{1} << (format.fractionBits - 1);
    case Kind::Finite:
      break;
  }
  // The biased exponent of the leading bit, were the value normal. Below 1 the value is a
  // subnormal, with fewer bits. A rounding carry runs from the fraction into the exponent,
  // and from the largest value into the infinity.
  const int biased = exponent_ + maxBiased / 2 - 1;
  if (biased >= maxBiased) return infinity;
  const int drop = 63 - format.fractionBits + (biased < 1 ? 1 - biased : 0);
  if (drop > 64) return sign;
  const std::uint64_t base = biased < 1 ? 0 : std::uint64_t(biased - 1) << format.fractionBits;
  const std::uint64_t kept = drop == 64 ? 0 : significand_ >> drop;
  const std::uint64_t beyond = drop == 64 ? significand_ : significand_ << (64 - drop);
  return sign | (base + kept + roundingIncrement(kept, beyond));
}

SoftwareExtended SoftwareExtended::specialSum(const SoftwareExtended& a, const SoftwareExtended& b,
                                              bool bNegative) {
  if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN) return notANumber();
  if (a.kind_ == Kind::Infinite) {
    if (b.kind_ == Kind::Infinite && a.negative_ != bNegative) return notANumber();
    return a;
  }
  if (b.kind_ == Kind::Infinite) return special(Kind::Infinite, bNegative);
  // Rounding to nearest, a sum of zeros is -0 only when both are.
  if (a.kind_ == Kind::Zero && b.kind_ == Kind::Zero) {
    return special(Kind::Zero, a.negative_ && bNegative);
  }
  if (a.kind_ == Kind::Zero) return fromParts(b.kind_, bNegative, b.significand_, b.exponent_);
  return a;
}

SoftwareExtended SoftwareExtended::specialProduct(const SoftwareExtended& a,
                                                  const SoftwareExtended& b, bool negative) {
  if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN) return notANumber();
  const bool infinite = a.kind_ == Kind::Infinite || b.kind_ == Kind::Infinite;
  const bool zero = a.kind_ == Kind::Zero || b.kind_ == Kind::Zero;
  if (infinite && zero) return notANumber();
  return special(infinite ? Kind::Infinite : Kind::Zero, negative);
}

SoftwareExtended SoftwareExtended::specialQuotient(const SoftwareExtended& a,
                                                   const SoftwareExtended& b, bool negative) {
  if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN || a.kind_ == b.kind_) return notANumber();
  // Now a finite value over a zero or an infinity, or the other way round.
  const bool infinite = a.kind_ == Kind::Infinite || b.kind_ == Kind::Zero;
  return special(infinite ? Kind::Infinite : Kind::Zero, negative);
}

SoftwareExtended SoftwareExtended::nearestEvenInteger() const {
  return wholeNumber(*this, Toward::NearestEven);
}

SoftwareExtended SoftwareExtended::nearestInteger() const {
  return wholeNumber(*this, Toward::NearestAway);
}

SoftwareExtended SoftwareExtended::floor() const {
  return wholeNumber(*this, Toward::Below);
}

std::int64_t SoftwareExtended::toInteger() const {
  if (kind_ == Kind::Zero || (kind_ == Kind::Finite && exponent_ <= 0)) return 0;
  // Out of range, as the processor answers: the most negative integer.
  if (kind_ != Kind::Finite || exponent_ > 63) return std::numeric_limits<std::int64_t>::min();
  const std::uint64_t magnitude = significand_ >> (64 - exponent_);
  return static_cast<std::int64_t>(negative_ ? 0 - magnitude : magnitude);
}

}  // namespace toolrate
