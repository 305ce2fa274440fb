#include "console/line_input.h"
// PLACEHOLDER: the line editor and field readers are being built.
namespace toolrate {
float LineInput::promptNumber(std::string_view) { return 0; }
std::string LineInput::promptText(std::string_view) { return {}; }
}  // namespace toolrate
