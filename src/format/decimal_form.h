// The decimal form of a number: its sign, up to 16 significant decimal digits and the power
// of ten of the last digit. Both the free format and the digit masks start from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace toolrate {

struct DecimalForm {
  static constexpr std::size_t kMaxDigits = 16;

  // Set when the value is below zero; never for a zero of either sign.
  bool negative = false;
  // The power of ten of the last digit: magnitude = digits * 10^exponent.
  std::int16_t exponent = 0;
  // The digits live in a fixed buffer so that forming a number's text never allocates.
  std::array<char, kMaxDigits> digitBuffer{'0'};
  std::uint8_t digitCount = 1;

  // Most significant first; "0" for zero, otherwise no leading zero; trailing zeros kept.
  std::string_view digits() const { return {digitBuffer.data(), digitCount}; }
  // The power of ten of the first digit.
  int leadingPower() const { return digitCount + exponent - 1; }
  bool isZero() const { return digits() == "0"; }

  friend bool operator==(const DecimalForm& a, const DecimalForm& b) {
    return a.negative == b.negative && a.exponent == b.exponent && a.digits() == b.digits();
  }
};

// Whole numbers below 10^16 exactly; anything else rounded to 16 significant digits from the
// float's exact value, ties to even. An infinity or a NaN has no decimal form: error 6.
DecimalForm toDecimalForm(float value);
// The same for a whole number (the error report's code and location).
DecimalForm toDecimalFormWhole(std::uint64_t value);

}  // namespace toolrate
