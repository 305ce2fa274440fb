// Slow references for number text, written from the rules: the decimal form from the C
// library's exact conversion (glibc prints the exact binary value, correctly rounded, ties to
// even), then the free format and the digit masks laid out with plain string operations.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace toolrate::fuzzing {

struct ReferenceForm {
  bool negative = false;
  std::string digits = "0";
  int exponent = 0;  // of the last digit
};

inline ReferenceForm referenceForm(float value) {
  ReferenceForm form;
  if (value == 0) return form;
  form.negative = std::signbit(value);
  const double magnitude = std::fabs(static_cast<double>(value));
  char text[64];
  if (magnitude < 1e16 && magnitude == std::floor(magnitude)) {
    std::snprintf(text, sizeof text, "%.0f", magnitude);
    form.digits = text;
    return form;
  }
  std::snprintf(text, sizeof text, "%.15e", magnitude);  // d.ddddddddddddddde+XX
  const std::string printed = text;
  form.digits = printed.substr(0, 1) + printed.substr(2, 15);
  form.exponent = std::atoi(printed.c_str() + 18) - 15;
  return form;
}

// Drops the zeros at the end of what stands behind the point, and the point if nothing does.
inline std::string trimmedFraction(std::string body) {
  if (body.find('.') == std::string::npos) return body;
  while (body.back() == '0') body.pop_back();
  if (body.back() == '.') body.pop_back();
  return body;
}

inline std::string referenceFree(const ReferenceForm& form) {
  const int n = static_cast<int>(form.digits.size());
  const int e = form.exponent;
  std::string body;
  if (e == 0) {
    body = form.digits;
  } else if (e < 0 && -e <= 16) {
    body = -e >= n ? "." + std::string(-e - n, '0') + form.digits
                   : form.digits.substr(0, n + e) + "." + form.digits.substr(n + e);
    body = trimmedFraction(body);
  } else {
    const int power = n + e - 1;
    char exponentText[8];
    std::snprintf(exponentText, sizeof exponentText, "E%c%03d", power < 0 ? '-' : '+',
                  std::abs(power));
    body = trimmedFraction(form.digits.substr(0, 1) + (n > 1 ? "." + form.digits.substr(1) : "")) +
           exponentText;
  }
  return (form.negative ? "-" : " ") + body + " ";
}

struct ReferenceMask {
  std::string prefix;
  int wholePositions = 0;
  bool point = false;
  int decimalPlaces = 0;
  std::string suffix;

  std::string text() const {
    return prefix + std::string(wholePositions, '#') + (point ? "." : "") +
           std::string(decimalPlaces, '#') + suffix;
  }
  int width() const { return wholePositions + (point ? 1 : 0) + decimalPlaces; }
};

// Adds one at the last digit of a digit string, carrying through nines.
inline std::string incremented(std::string digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return digits;
    }
    digits[i] = '0';
  }
  return "1" + digits;
}

inline std::string referenceMask(const ReferenceMask& mask, float value) {
  ReferenceForm form = referenceForm(value);
  const int n = static_cast<int>(form.digits.size());
  if (form.digits != "0" && n + form.exponent - 1 < -36) form = ReferenceForm{};
  const std::string overflow = [&] {
    const std::string free = referenceFree(referenceForm(value));
    return mask.prefix + "%" + (free[0] == ' ' ? free.substr(1) : free) + mask.suffix;
  }();

  // The point placed: whole digits W and fraction digits F.
  std::string whole, fraction;
  if (form.digits == "0") {
    // zero has no whole digit of weight; the field shows its one "0"
  } else if (form.exponent >= 0) {
    whole = form.digits + std::string(form.exponent, '0');
  } else {
    const int wholeCount = n + form.exponent;
    whole = wholeCount > 0 ? form.digits.substr(0, wholeCount) : "";
    fraction = std::string(wholeCount < 0 ? -wholeCount : 0, '0') +
               form.digits.substr(wholeCount > 0 ? wholeCount : 0);
  }
  // Half away from zero on the digits.
  const std::size_t places = static_cast<std::size_t>(mask.decimalPlaces);
  if (fraction.size() < places) fraction.append(places - fraction.size(), '0');
  if (fraction.size() > places) {
    const bool up = fraction[places] >= '5';
    fraction.resize(places);
    if (up) {
      const std::string rounded = incremented(whole + fraction);
      whole = rounded.substr(0, rounded.size() - places);
      fraction = rounded.substr(rounded.size() - places);
    }
  }
  if (static_cast<int>(whole.size()) > mask.wholePositions) return overflow;
  if (form.negative && static_cast<int>(whole.size()) == mask.wholePositions) return overflow;
  std::string field = (form.negative ? "-" : "") +
                      (whole.empty() && mask.wholePositions >= 1 ? "0" : whole) +
                      (places >= 1 ? "." + fraction : "");
  // A field that cannot stand in its width is never cut.
  if (static_cast<int>(field.size()) > mask.width()) return overflow;
  field.insert(0, mask.width() - field.size(), ' ');
  return mask.prefix + field + mask.suffix;
}

}  // namespace toolrate::fuzzing
