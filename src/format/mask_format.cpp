#include "format/mask_format.h"
// PLACEHOLDER: number text is being built.
namespace toolrate {
std::string formatMask(std::string_view mask, float) { return std::string(mask); }
}  // namespace toolrate
