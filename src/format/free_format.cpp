#include "format/free_format.h"
// PLACEHOLDER: number text is being built.
namespace toolrate {
std::string formatFree(float) { return " 0 "; }
std::string formatFreeWhole(std::uint64_t value) { return " " + std::to_string(value) + " "; }
}  // namespace toolrate
