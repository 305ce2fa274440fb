// The x87 extended format in software, on MPFR: precision 64, the x87 exponent range, and
// each result subnormalised below the smallest normal value, so that every operation rounds
// exactly as the x87 does with its precision control at 64 bits. The values are kept in the
// type's own fields and lent to MPFR in limbs on the stack: no allocation per operation.
#include <gmp.h>
#include <stdint.h>  // before mpfr.h, for its intmax_t functions

#include <mpfr.h>

#include <array>

#include "arithmetic/extended.h"

namespace toolrate {
namespace {

constexpr mpfr_prec_t kPrecision = 64;
constexpr int kLimbs = 64 / GMP_NUMB_BITS;
static_assert(kLimbs * GMP_NUMB_BITS == 64, "limbs of 32 or 64 bits");

// The x87 exponent range, set once in each thread that computes: MPFR keeps it per thread.
void useTheExtendedRange() {
  thread_local const bool set = [] {
    mpfr_set_emin(SoftwareExtended::kMinExponent);
    mpfr_set_emax(SoftwareExtended::kMaxExponent);
    return true;
  }();
  (void)set;
}

// An MPFR number over limbs of its own.
class Number {
 public:
  Number() {
    mpfr_custom_init(limbs_.data(), kPrecision);
    mpfr_custom_init_set(value_, MPFR_ZERO_KIND, 0, kPrecision, limbs_.data());
  }

  explicit Number(const SoftwareExtended& x) {
    using Kind = SoftwareExtended::Kind;
    const std::uint64_t significand = x.significand();
    if constexpr (kLimbs == 1) {
      limbs_[0] = static_cast<mp_limb_t>(significand);
    } else {
      limbs_[0] = static_cast<mp_limb_t>(significand);
      limbs_[1] = static_cast<mp_limb_t>(significand >> 32);
    }
    int kind = MPFR_REGULAR_KIND;
    if (x.kind() == Kind::Zero) kind = MPFR_ZERO_KIND;
    if (x.kind() == Kind::Infinite) kind = MPFR_INF_KIND;
    if (x.kind() == Kind::NaN) kind = MPFR_NAN_KIND;
    mpfr_custom_init_set(value_, x.negative() ? -kind : kind, x.exponent(), kPrecision,
                         limbs_.data());
  }

  Number(const Number&) = delete;
  Number& operator=(const Number&) = delete;

  mpfr_ptr get() { return value_; }
  mpfr_srcptr get() const { return value_; }

  SoftwareExtended toExtended() const {
    using Kind = SoftwareExtended::Kind;
    const int kind = mpfr_custom_get_kind(value_);
    const bool negative = mpfr_signbit(value_) != 0;
    switch (kind < 0 ? -kind : kind) {
      case MPFR_NAN_KIND:
        return SoftwareExtended::fromParts(Kind::NaN, false, 0, 0);
      case MPFR_INF_KIND:
        return SoftwareExtended::fromParts(Kind::Infinite, negative, 0, 0);
      case MPFR_ZERO_KIND:
        return SoftwareExtended::fromParts(Kind::Zero, negative, 0, 0);
      default:
        break;
    }
    const auto* limbs = static_cast<const mp_limb_t*>(mpfr_custom_get_significand(value_));
    std::uint64_t significand = limbs[0];
    if constexpr (kLimbs == 2) significand |= std::uint64_t{limbs[1]} << 32;
    return SoftwareExtended::fromParts(Kind::Finite, negative, significand,
                                       static_cast<std::int32_t>(mpfr_custom_get_exp(value_)));
  }

 private:
  std::array<mp_limb_t, kLimbs> limbs_{};
  __mpfr_struct value_[1];
};

using Operation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// a op b, rounded once to the format: a result below the normal range is rounded again to
// the bits a subnormal has, which MPFR does without rounding twice.
SoftwareExtended apply(Operation operation, const SoftwareExtended& a, const SoftwareExtended& b) {
  useTheExtendedRange();
  const Number x(a);
  const Number y(b);
  Number result;
  const int ternary = operation(result.get(), x.get(), y.get(), MPFR_RNDN);
  mpfr_subnormalize(result.get(), ternary, MPFR_RNDN);
  return result.toExtended();
}

using Rounding = int (*)(mpfr_ptr, mpfr_srcptr);

SoftwareExtended rounded(Rounding rounding, const SoftwareExtended& a) {
  useTheExtendedRange();
  const Number x(a);
  Number result;
  rounding(result.get(), x.get());  // a whole number of 64 bits or fewer is exact
  return result.toExtended();
}

int nearestEven(mpfr_ptr result, mpfr_srcptr x) {
  return mpfr_rint(result, x, MPFR_RNDN);
}

}  // namespace

SoftwareExtended operator+(const SoftwareExtended& a, const SoftwareExtended& b) {
  return apply(mpfr_add, a, b);
}

SoftwareExtended operator-(const SoftwareExtended& a, const SoftwareExtended& b) {
  return apply(mpfr_sub, a, b);
}

SoftwareExtended operator*(const SoftwareExtended& a, const SoftwareExtended& b) {
  return apply(mpfr_mul, a, b);
}

SoftwareExtended operator/(const SoftwareExtended& a, const SoftwareExtended& b) {
  return apply(mpfr_div, a, b);
}

bool operator==(const SoftwareExtended& a, const SoftwareExtended& b) {
  return mpfr_equal_p(Number(a).get(), Number(b).get()) != 0;
}

bool operator<(const SoftwareExtended& a, const SoftwareExtended& b) {
  return mpfr_less_p(Number(a).get(), Number(b).get()) != 0;
}

bool operator<=(const SoftwareExtended& a, const SoftwareExtended& b) {
  return mpfr_lessequal_p(Number(a).get(), Number(b).get()) != 0;
}

float SoftwareExtended::toSingle() const {
  return mpfr_get_flt(Number(*this).get(), MPFR_RNDN);
}

double SoftwareExtended::toDouble() const {
  return mpfr_get_d(Number(*this).get(), MPFR_RNDN);
}

SoftwareExtended SoftwareExtended::nearestEvenInteger() const {
  return rounded(nearestEven, *this);
}

SoftwareExtended SoftwareExtended::nearestInteger() const {
  return rounded(mpfr_round, *this);
}

SoftwareExtended SoftwareExtended::floor() const {
  return rounded(mpfr_floor, *this);
}

std::int64_t SoftwareExtended::toInteger() const {
  return static_cast<std::int64_t>(mpfr_get_sj(Number(*this).get(), MPFR_RNDZ));
}

}  // namespace toolrate
