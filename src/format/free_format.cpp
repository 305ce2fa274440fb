// Free-format text: " 350 ", " 82.30000305175781 ", " 1.5625E-002 ", "-.5 ".
#include "format/free_format.h"

#include <string_view>

namespace toolrate {
namespace {

constexpr std::size_t kLongestText = 24;  // sign, 16 digits, ".", "E+038" and the space
constexpr int kLongestFixedPoint = 16;

std::string_view withoutTrailingZeros(std::string_view digits) {
  const auto last = digits.find_last_not_of('0');
  return last == std::string_view::npos ? std::string_view{} : digits.substr(0, last + 1);
}

// The point stands `places` digits from the right end; nothing is written before a point
// that has no digit left of it.
void appendFixedPoint(std::string& text, std::string_view digits, std::size_t places) {
  const std::size_t wholeCount = places < digits.size() ? digits.size() - places : 0;
  text += digits.substr(0, wholeCount);
  const std::string_view fraction = withoutTrailingZeros(digits.substr(wholeCount));
  if (fraction.empty()) return;
  text += '.';
  if (places > digits.size()) text.append(places - digits.size(), '0');
  text += fraction;
}

// d.dddE+ppp with the power of ten in three digits at least.
void appendExponentForm(std::string& text, std::string_view digits, int power) {
  text += digits.front();
  const std::string_view rest = withoutTrailingZeros(digits.substr(1));
  if (!rest.empty()) {
    text += '.';
    text += rest;
  }
  text += 'E';
  text += power < 0 ? '-' : '+';
  const std::string magnitude = std::to_string(power < 0 ? -power : power);
  if (magnitude.size() < 3) text.append(3 - magnitude.size(), '0');
  text += magnitude;
}

}  // namespace

std::string formatFree(const DecimalForm& form) {
  std::string text;
  text.reserve(kLongestText);
  text += form.negative ? '-' : ' ';
  const std::string_view digits = form.digits();
  // The choice between the forms is made on all the digits, before trailing zeros go.
  if (form.exponent == 0) {
    text += digits;
  } else if (form.exponent < 0 && -form.exponent <= kLongestFixedPoint) {
    appendFixedPoint(text, digits, static_cast<std::size_t>(-form.exponent));
  } else {
    appendExponentForm(text, digits, form.leadingPower());
  }
  text += ' ';
  return text;
}

std::string formatFree(float value) {
  return formatFree(toDecimalForm(value));
}

std::string formatFreeWhole(std::uint64_t value) {
  return formatFree(toDecimalFormWhole(value));
}

}  // namespace toolrate
