// A slow, obviously correct unsigned big integer: just enough (multiply by a small number,
// shift, compare, subtract) to round a decimal value to float by hand in a fuzz reference.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace toolrate::fuzzing {

// The value is held in base 2^32 with no zero limb at the top, and zero is the empty vector.
// bitLength() and compare() rely on this, so whatever changes limbs_ has to keep it.
class SlowBigInteger {
 public:
  explicit SlowBigInteger(std::uint64_t value = 0) {
    for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
  }

  static SlowBigInteger powerOfTen(int exponent) {
    SlowBigInteger result(1);
    for (int i = 0; i < exponent; ++i) result.multiply(10);
    return result;
  }

  bool isZero() const { return limbs_.empty(); }

  // Limbs below the top one count 32 bits each: 2^32 is held as {0, 1} and gives 32 + 1 = 33.
  int bitLength() const {
    if (limbs_.empty()) return 0;
    int bits = 32 * static_cast<int>(limbs_.size() - 1);
    for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++bits;
    return bits;
  }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      // Cannot overflow: (2^32 - 1)^2 plus a carry of at most 2^32 - 1 stays below 2^64.
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    trim();
  }

  SlowBigInteger shiftedLeft(int bits) const {
    SlowBigInteger result;
    if (isZero()) return result;
    result.limbs_.assign(static_cast<std::size_t>(bits / 32), 0);
    const int rest = bits % 32;
    std::uint32_t carry = 0;
    for (std::uint32_t limb : limbs_) {
      // Shifting a 32-bit limb by 32 would be undefined, so a shift by whole limbs copies them. 1
      // shifted by 33 gives one zero limb, then 2.
      result.limbs_.push_back(rest == 0 ? limb : (limb << rest) | carry);
      carry = rest == 0 ? 0 : limb >> (32 - rest);
    }
    if (carry != 0) result.limbs_.push_back(carry);
    return result;
  }

  friend int compare(const SlowBigInteger& a, const SlowBigInteger& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

  // this -= other; other must not be larger.
  void subtract(const SlowBigInteger& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t difference = std::int64_t{limbs_[i]} - borrow -
                                (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
      borrow = difference < 0 ? 1 : 0;
      // A negative difference gets 2^32 back and the next limb pays 1: {0, 1} minus {1} gives
      // {0xFFFFFFFF, 0}, which trim() cuts to one limb.
      limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    trim();
  }

  // this / divisor for a quotient known to be below 2^bits; this becomes the remainder.
  std::uint64_t divideSmallQuotient(const SlowBigInteger& divisor, int bits) {
    // Binary long division from the highest bit: 7 / 2 with bits = 2 takes off 4, leaving 3, then
    // 2, leaving 1, for a quotient of 3. If the quotient did not fit in the bits, what remains
    // would not be below the divisor.
    std::uint64_t quotient = 0;
    for (int bit = bits - 1; bit >= 0; --bit) {
      const SlowBigInteger part = divisor.shiftedLeft(bit);
      if (compare(*this, part) >= 0) {
        subtract(part);
        quotient |= std::uint64_t{1} << bit;
      }
    }
    return quotient;
  }

 private:
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;  // least significant first
};

}  // namespace toolrate::fuzzing
