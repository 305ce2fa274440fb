// Numbers laid into digit masks such as "##########.###": rounded half away from zero on
// their 16 significant digits, right-aligned, or "%" and the free format when too wide.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace toolrate {

// A mask read into its literal prefix, its one digit field and its literal suffix, in place
// (the views are into the mask's text), so that a mask read once serves every row.
struct DigitMask {
  static constexpr std::size_t kLaidLength = 32;

  constexpr explicit DigitMask(std::string_view mask) {
    std::size_t at = 0;
    while (at < mask.size() && !startsField(mask, at)) ++at;
    prefix = mask.substr(0, at);
    bool afterPoint = false;
    const std::size_t fieldStart = at;
    for (; at < mask.size() && (mask[at] == '#' || mask[at] == '.'); ++at) {
      if (mask[at] == '.') {
        afterPoint = true;
      } else {
        ++(afterPoint ? decimalPlaces : wholePositions);
      }
    }
    width = static_cast<int>(at - fieldStart);
    suffix = mask.substr(at);
    layPrefix();
  }

  std::string_view prefix;
  int wholePositions = 0;
  int decimalPlaces = 0;
  int width = 0;  // of the whole field, its point included
  std::string_view suffix;
  // The prefix and a blank field right-aligned in kLaidLength characters, when they fit: what
  // each value's text starts from, copied whole.
  std::array<char, kLaidLength> laid{};

  constexpr bool laidOut() const {
    return prefix.size() + static_cast<std::size_t>(width) <= kLaidLength;
  }

 private:
  // A "#", or a point followed by one; any other point is literal.
  static constexpr bool startsField(std::string_view mask, std::size_t at) {
    return mask[at] == '#' || (mask[at] == '.' && at + 1 < mask.size() && mask[at + 1] == '#');
  }

  constexpr void layPrefix() {
    if (!laidOut()) return;
    const std::size_t length = prefix.size() + static_cast<std::size_t>(width);
    laid.fill(' ');
    for (std::size_t i = 0; i < prefix.size(); ++i) laid[kLaidLength - length + i] = prefix[i];
  }
};

// Room for the text of one value at a time, for a caller that formats many (the report's
// rows): the text of a mask with short literals is laid in the array, its prefix and field
// as the mask lays them and its suffix after; any other text (long literals, the overflow
// form) goes in the string. Reused, it allocates nothing for a report row.
struct MaskRoom {
  static constexpr std::size_t kSuffixRoom = 16;

  std::array<char, DigitMask::kLaidLength + kSuffixRoom> chars;
  std::string other;
};

// The prefix, the field (or "%" and the free format when the value does not fit) and the
// suffix: the whole text that the report writes for one value.
std::string formatMask(const DigitMask& mask, float value);
// The same text, laid in `room`: valid until the room is used again.
std::string_view formatMask(const DigitMask& mask, float value, MaskRoom& room);
std::string formatMask(std::string_view mask, float value);
// The same text, always by way of the value's 16-digit decimal form: the reference that
// formatMask's shorter way for the report's masks is held against.
std::string formatMaskThroughDecimalForm(const DigitMask& mask, float value);
std::string formatMaskThroughDecimalForm(std::string_view mask, float value);

}  // namespace toolrate
