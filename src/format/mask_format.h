// Numbers laid into digit masks such as "##########.###": rounded half away from zero on
// their 16 significant digits, right-aligned, or "%" and the free format when too wide.
#pragma once

#include <string>
#include <string_view>

namespace toolrate {

// The prefix, the field (or "%" and the free format when the value does not fit) and the
// suffix: the whole text that the report writes for one value.
std::string formatMask(std::string_view mask, float value);

}  // namespace toolrate
