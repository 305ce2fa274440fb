// Numbers laid into digit masks such as "##########.###": rounded half away from zero on
// their 16 significant digits, right-aligned, or "%" and the free format when too wide.
#pragma once

#include <string>
#include <string_view>

namespace toolrate {

// A mask read into its literal prefix, its one digit field and its literal suffix.
struct MaskField {
  std::string prefix;
  unsigned wholePositions = 0;  // "#" before the field's "." (all of them without one)
  unsigned decimalPlaces = 0;   // "#" after the field's "."
  unsigned width = 0;           // characters of the field
  std::string suffix;

  friend bool operator==(const MaskField&, const MaskField&) = default;
};

MaskField parseMask(std::string_view mask);

// The prefix, the field (or "%" and the free format when the value does not fit) and the
// suffix: the whole text that the report writes for one value.
std::string formatMask(std::string_view mask, float value);

}  // namespace toolrate
