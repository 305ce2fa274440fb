// Digit masks: the decimal form's point is placed, the digits are rounded half away from
// zero to the mask's decimal places, and the field is written right-aligned.
#include "format/mask_format.h"

#include <algorithm>
#include <climits>

#include "format/decimal_form.h"
#include "format/free_format.h"

namespace toolrate {
namespace {

// Values whose first digit stands below 10^-36 are written as an unsigned zero.
constexpr int kSmallestShownPower = -36;

bool startsDigitField(std::string_view mask, std::size_t at) {
  return mask[at] == '#' || (mask[at] == '.' && at + 1 < mask.size() && mask[at + 1] == '#');
}

// The digits of a decimal form with its point placed, rounded half away from zero to a
// number of decimal places. Positions are powers of ten: digit(0) is the units digit.
class RoundedDigits {
 public:
  RoundedDigits(const DecimalForm& form, int places)
      : digits_(form.digits()), exponent_(form.exponent) {
    if (!form.isZero()) wholeCount_ = std::max(0, static_cast<int>(digits_.size()) + exponent_);
    if (exactDigit(-places - 1) < '5') return;
    // Rounding up adds one at the last place kept and carries through nines; above the
    // digits there are only zeros, so a carry out of the first digit makes a new one.
    carryStop_ = -places;
    while (exactDigit(carryStop_) == '9') ++carryStop_;
    wholeCount_ = std::max(wholeCount_, carryStop_ + 1);
  }

  // Digits left of the point; none for a magnitude below 1.
  int wholeCount() const { return wholeCount_; }

  char digit(int position) const {
    if (position < carryStop_) return '0';
    if (position == carryStop_) return static_cast<char>(exactDigit(position) + 1);
    return exactDigit(position);
  }

 private:
  char exactDigit(int position) const {
    const int fromRight = position - exponent_;
    if (fromRight < 0 || fromRight >= static_cast<int>(digits_.size())) return '0';
    return digits_[digits_.size() - 1 - static_cast<std::size_t>(fromRight)];
  }

  std::string_view digits_;
  int exponent_;
  int wholeCount_ = 0;
  int carryStop_ = INT_MIN;  // where the round-up carry stops; none when rounding down
};

std::string overflowForm(const MaskField& field, float value) {
  const std::string free = formatFree(value);
  const std::string_view shown =
      free.front() == ' ' ? std::string_view(free).substr(1) : std::string_view(free);
  std::string text = field.prefix;
  text += '%';
  text += shown;
  text += field.suffix;
  return text;
}

}  // namespace

MaskField parseMask(std::string_view mask) {
  MaskField field;
  std::size_t at = 0;
  while (at < mask.size() && !startsDigitField(mask, at)) ++at;
  field.prefix = mask.substr(0, at);
  bool afterPoint = false;
  const std::size_t fieldStart = at;
  for (; at < mask.size() && (mask[at] == '#' || mask[at] == '.'); ++at) {
    if (mask[at] == '.') {
      afterPoint = true;
    } else {
      ++(afterPoint ? field.decimalPlaces : field.wholePositions);
    }
  }
  field.width = static_cast<unsigned>(at - fieldStart);
  field.suffix = mask.substr(at);
  return field;
}

std::string formatMask(std::string_view mask, float value) {
  const MaskField field = parseMask(mask);
  DecimalForm form = toDecimalForm(value);
  if (form.leadingPower() < kSmallestShownPower) form = DecimalForm{};

  const int places = static_cast<int>(field.decimalPlaces);
  const int wholePositions = static_cast<int>(field.wholePositions);
  const RoundedDigits rounded(form, places);
  const int wholeCount = rounded.wholeCount();
  // The sign comes from the value, so a negative value that rounds to zero keeps it.
  const bool sign = form.negative;
  const int wholeShown = wholeCount > 0 ? wholeCount : std::min(wholePositions, 1);
  const int length = (sign ? 1 : 0) + wholeShown + (places > 0 ? places + 1 : 0);
  const bool tooWide = wholeCount > wholePositions || (sign && wholeCount == wholePositions) ||
                       length > static_cast<int>(field.width);
  if (tooWide) return overflowForm(field, value);

  std::string text;
  text.reserve(field.prefix.size() + field.width + field.suffix.size());
  text += field.prefix;
  text.append(field.width - static_cast<unsigned>(length), ' ');
  if (sign) text += '-';
  if (wholeCount == 0 && wholeShown == 1) text += '0';
  for (int position = wholeCount - 1; position >= 0; --position) text += rounded.digit(position);
  if (places > 0) {
    text += '.';
    for (int position = -1; position >= -places; --position) text += rounded.digit(position);
  }
  text += field.suffix;
  return text;
}

}  // namespace toolrate
