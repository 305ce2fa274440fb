// Numbers laid into digit masks such as "##########.###": rounded half away from zero on
// their 16 significant digits, right-aligned, or "%" and the free format when too wide.
#pragma once

#include <string>
#include <string_view>

namespace toolrate {

std::string formatMask(std::string_view mask, float value);

}  // namespace toolrate
