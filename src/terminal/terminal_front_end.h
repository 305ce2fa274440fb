// The front end of a real terminal: the screen model mirrored by curses, raw keys.
#pragma once

#include <memory>

#include "frontend/front_end.h"

namespace toolrate {

// Nothing when standard input or standard output is not a terminal, or when no terminal
// description drives it (front_end_choice.h picks among the front ends).
std::unique_ptr<FrontEnd> openTerminalFrontEnd(RunControl& control);

}  // namespace toolrate
