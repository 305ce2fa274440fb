// The free format of numbers: a sign position, up to 16 significant digits of the stored
// value in fixed point or exponent form, and one trailing space.
#pragma once

#include <cstdint>
#include <string>

#include "format/decimal_form.h"

namespace toolrate {

std::string formatFree(float value);  // error 6 for an infinity or a NaN
// The whole numbers of the error report (its code and location), below 10^16.
std::string formatFreeWhole(std::uint64_t value);
// The text of a decimal form, which both of the above lay out.
std::string formatFree(const DecimalForm& form);

}  // namespace toolrate
