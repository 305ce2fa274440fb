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

// A mask read into its literal prefix, its one digit field and its literal suffix, in place,
// so that formatting a value copies nothing of it.
struct MaskLayout {
  std::string_view prefix;
  int wholePositions = 0;
  int decimalPlaces = 0;
  int width = 0;
  std::string_view suffix;
};

MaskLayout readMask(std::string_view mask) {
  MaskLayout layout;
  std::size_t at = 0;
  while (at < mask.size() && !startsDigitField(mask, at)) ++at;
  layout.prefix = mask.substr(0, at);
  bool afterPoint = false;
  const std::size_t fieldStart = at;
  for (; at < mask.size() && (mask[at] == '#' || mask[at] == '.'); ++at) {
    if (mask[at] == '.') {
      afterPoint = true;
    } else {
      ++(afterPoint ? layout.decimalPlaces : layout.wholePositions);
    }
  }
  layout.width = static_cast<int>(at - fieldStart);
  layout.suffix = mask.substr(at);
  return layout;
}

std::string overflowForm(const MaskLayout& mask, const DecimalForm& form) {
  const std::string free = formatFree(form);
  const std::string_view shown =
      free.front() == ' ' ? std::string_view(free).substr(1) : std::string_view(free);
  std::string text(mask.prefix);
  text += '%';
  text += shown;
  text += mask.suffix;
  return text;
}

}  // namespace

std::string formatMask(std::string_view maskText, float value) {
  const MaskLayout mask = readMask(maskText);
  DecimalForm form = toDecimalForm(value);
  if (form.leadingPower() < kSmallestShownPower) form = DecimalForm{};

  const int places = mask.decimalPlaces;
  const RoundedDigits rounded(form, places);
  const int wholeCount = rounded.wholeCount();
  // The sign comes from the value, so a negative value that rounds to zero keeps it.
  const bool sign = form.negative;
  const int wholeShown = wholeCount > 0 ? wholeCount : std::min(mask.wholePositions, 1);
  const int length = (sign ? 1 : 0) + wholeShown + (places > 0 ? places + 1 : 0);
  const bool tooWide = wholeCount > mask.wholePositions ||
                       (sign && wholeCount == mask.wholePositions) || length > mask.width;
  if (tooWide) return overflowForm(mask, form);

  // Filled in place: for the report's masks the text fits the string's own buffer.
  std::string text(mask.prefix.size() + static_cast<std::size_t>(mask.width) + mask.suffix.size(),
                   ' ');
  char* out = std::copy(mask.prefix.begin(), mask.prefix.end(), text.data());
  out += mask.width - length;
  if (sign) *out++ = '-';
  if (wholeCount == 0 && wholeShown == 1) *out++ = '0';
  for (int position = wholeCount - 1; position >= 0; --position) *out++ = rounded.digit(position);
  if (places > 0) {
    *out++ = '.';
    for (int position = -1; position >= -places; --position) *out++ = rounded.digit(position);
  }
  std::copy(mask.suffix.begin(), mask.suffix.end(), out);
  return text;
}

}  // namespace toolrate
