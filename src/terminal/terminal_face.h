// The face of a real terminal: the screen model mirrored by curses, raw keys.
#pragma once

#include <memory>
#include <string>

#include "frontend/face.h"
#include "runtime/run_control.h"

namespace toolrate {

// The full screen on standard input and output, curses opened on it. Nothing when either is
// not a terminal or no terminal description drives it; nothing, with the description tried
// in `failedDescription`, when curses could not open the terminal as that.
std::unique_ptr<Face> openTerminalFace(RunControl& control, std::string& failedDescription);

}  // namespace toolrate
