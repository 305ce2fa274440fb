// Digit masks: the value is rounded half away from zero to the mask's decimal places, and the
// field is written right-aligned.
//
// The rounding is defined on the value's 16-digit decimal form. For the masks of a report row
// (three decimal places or fewer) and a float below 2^40 the same digits come straight from
// the float's bits, m * 2^-s, as round(m * 10^places / 2^s) in one 64-bit integer: the form
// lies within half a unit of its 16th digit of the value, below 10^-8 * 2^-s, while a float
// that is not itself a tie at the last place shown lies at least 2^-(s+1) / 10^places, over
// 4 * 10^-4 * 2^-s, from every tie, so both round alike; a tie has at most 11 digits and the
// form keeps it. Every other value and mask goes through the decimal form.
#include "format/mask_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>

#include "format/decimal_form.h"
#include "format/free_format.h"

namespace toolrate {
namespace {

// Values whose first digit stands below 10^-36 are written as an unsigned zero.
constexpr int kSmallestShownPower = -36;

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

// How a value of so many whole digits lies in the field, the same for both ways of rounding.
struct FieldShape {
  int wholeShown = 0;  // a lone "0" before the point of a magnitude below 1, if there is room
  int length = 0;      // sign, digits and point
  bool tooWide = false;
};

inline FieldShape shapeField(const DigitMask& mask, bool sign, int wholeCount) {
  const int places = mask.decimalPlaces;
  FieldShape shape;
  shape.wholeShown = wholeCount > 0 ? wholeCount : std::min(mask.wholePositions, 1);
  shape.length = (sign ? 1 : 0) + shape.wholeShown + (places > 0 ? places + 1 : 0);
  shape.tooWide = wholeCount > mask.wholePositions || (sign && wholeCount == mask.wholePositions) ||
                  shape.length > mask.width;
  return shape;
}

// Makes the text the prefix and a blank field; returns where in it the field's text begins.
char* blankField(const DigitMask& mask, const FieldShape& shape, std::string& text) {
  // Filled in place: for the report's masks the text fits the string's own buffer.
  text.assign(mask.prefix.size() + static_cast<std::size_t>(mask.width) + mask.suffix.size(), ' ');
  char* out = std::copy(mask.prefix.begin(), mask.prefix.end(), text.data());
  return out + (mask.width - shape.length);
}

std::string overflowForm(const DigitMask& mask, const DecimalForm& form) {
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

namespace {

// ---- Straight from the float's bits ----------------------------------------------------------

constexpr int kMostDirectPlaces = 3;  // m * 10^places stays below 2^34
constexpr std::uint64_t kPowersOfTen[kMostDirectPlaces + 1] = {1, 10, 100, 1000};
// Normal floats from 2^-100 (far above the values shown as an unsigned zero) below 2^40.
constexpr int kLeastDirectBiasedExponent = 27;
constexpr int kMostDirectBinaryPower = 16;

// |value| * 10^places rounded half away from zero, when the float's bits give it directly.
bool roundDirectly(float value, int places, std::uint64_t& scaled) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const int biasedExponent = static_cast<int>((bits >> 23) & 0xff);
  if ((bits & 0x7fff'ffff) == 0) {
    scaled = 0;
    return true;
  }
  const int e = biasedExponent - 150;  // value = m * 2^e
  if (biasedExponent < kLeastDirectBiasedExponent || e > kMostDirectBinaryPower) return false;
  const std::uint64_t m = (bits & 0x7f'ffff) | 0x80'0000;
  const std::uint64_t product = m * kPowersOfTen[places];
  if (e >= 0) {
    scaled = product << e;
  } else {
    const int s = -e;
    // Below 2^34, the product rounds to zero once it is under half of 2^s.
    scaled = s > 40 ? 0 : (product + (std::uint64_t{1} << (s - 1))) >> s;
  }
  return true;
}

// scaled / 10^places, by constants, which the compiler turns into multiplications.
std::uint64_t wholePart(std::uint64_t scaled, int places) {
  switch (places) {
    case 0:
      return scaled;
    case 1:
      return scaled / 10;
    case 2:
      return scaled / 100;
    default:
      return scaled / 1000;
  }
}

// "00" to "99": two digits a division, which halves the chain of divisions of a long number.
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t n = 0; n < 100; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

void writePairBefore(char* end, std::uint64_t n) {
  const std::size_t pair = 2 * static_cast<std::size_t>(n);
  end[-2] = kDigitPairs[pair];
  end[-1] = kDigitPairs[pair + 1];
}

// The last `count` decimal digits of n, leading zeros and all, written leftwards so that they
// end before `end`; returns where they begin.
char* writePlacesBefore(char* end, std::uint64_t n, int count) {
  for (; count >= 2; count -= 2, n /= 100, end -= 2) writePairBefore(end, n % 100);
  if (count == 1) *--end = static_cast<char>('0' + n % 10);
  return end;
}

// The digits of n, none for zero, written the same way.
char* writeWholeBefore(char* end, std::uint64_t n) {
  for (; n >= 100; n /= 100, end -= 2) writePairBefore(end, n % 100);
  if (n >= 10) {
    writePairBefore(end, n);
    return end - 2;
  }
  if (n > 0) *--end = static_cast<char>('0' + n);
  return end;
}

// Whether the mask's text fits the room's array.
bool fitsRoom(const DigitMask& mask) {
  return mask.laidOut() && mask.suffix.size() <= MaskRoom::kSuffixRoom;
}

// The text of a value rounded straight from its bits, laid in the room; none where the value
// does not fit the field.
std::optional<std::string_view> formatDirectly(const DigitMask& mask, float value, MaskRoom& room) {
  const int places = mask.decimalPlaces;
  std::uint64_t scaled = 0;
  if (places > kMostDirectPlaces || !fitsRoom(mask) || !roundDirectly(value, places, scaled)) {
    return std::nullopt;
  }
  const std::uint64_t whole = wholePart(scaled, places);

  // Written leftwards from the last place shown over the mask's blank field, then measured:
  // the room before the field's end holds the digits of any value taken here, whether or not
  // the field has room for them.
  std::memcpy(room.chars.data(), mask.laid.data(), DigitMask::kLaidLength);
  char* const fieldEnd = room.chars.data() + DigitMask::kLaidLength;
  char* at = fieldEnd;
  if (places > 0) {
    at = writePlacesBefore(at, scaled - whole * kPowersOfTen[places], places);
    *--at = '.';
  }
  char* const point = at;
  at = writeWholeBefore(at, whole);
  const int wholeCount = static_cast<int>(point - at);
  // As through the decimal form: a negative value keeps its sign when it rounds to zero.
  const bool sign = value < 0;
  const FieldShape shape = shapeField(mask, sign, wholeCount);
  if (shape.tooWide) return std::nullopt;
  if (wholeCount < shape.wholeShown) *--at = '0';
  if (sign) *--at = '-';

  char* const text = fieldEnd - mask.width - mask.prefix.size();
  std::copy(mask.suffix.begin(), mask.suffix.end(), fieldEnd);
  return std::string_view(
      text, mask.prefix.size() + static_cast<std::size_t>(mask.width) + mask.suffix.size());
}

}  // namespace

std::string formatMaskThroughDecimalForm(const DigitMask& mask, float value) {
  DecimalForm form = toDecimalForm(value);
  if (form.leadingPower() < kSmallestShownPower) form = DecimalForm{};

  const int places = mask.decimalPlaces;
  const RoundedDigits rounded(form, places);
  const int wholeCount = rounded.wholeCount();
  // The sign comes from the value, so a negative value that rounds to zero keeps it.
  const bool sign = form.negative;
  const FieldShape shape = shapeField(mask, sign, wholeCount);
  if (shape.tooWide) return overflowForm(mask, form);

  std::string text;
  char* out = blankField(mask, shape, text);
  if (sign) *out++ = '-';
  if (wholeCount == 0 && shape.wholeShown == 1) *out++ = '0';
  for (int position = wholeCount - 1; position >= 0; --position) *out++ = rounded.digit(position);
  if (places > 0) {
    *out++ = '.';
    for (int position = -1; position >= -places; --position) *out++ = rounded.digit(position);
  }
  std::copy(mask.suffix.begin(), mask.suffix.end(), out);
  return text;
}

std::string_view formatMask(const DigitMask& mask, float value, MaskRoom& room) {
  if (const std::optional<std::string_view> text = formatDirectly(mask, value, room)) return *text;
  room.other = formatMaskThroughDecimalForm(mask, value);
  return room.other;
}

std::string formatMask(const DigitMask& mask, float value) {
  MaskRoom room;
  return std::string(formatMask(mask, value, room));
}

std::string formatMask(std::string_view mask, float value) {
  return formatMask(DigitMask(mask), value);
}

std::string formatMaskThroughDecimalForm(std::string_view mask, float value) {
  return formatMaskThroughDecimalForm(DigitMask(mask), value);
}

}  // namespace toolrate
