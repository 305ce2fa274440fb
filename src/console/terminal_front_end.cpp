#include "console/front_end.h"
// PLACEHOLDER: the terminal front end is being built.
namespace toolrate {
std::unique_ptr<FrontEnd> openTerminalFrontEnd() { return nullptr; }
}  // namespace toolrate
