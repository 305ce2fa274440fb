// Which face a run on Linux shows, chosen here and nowhere else. The full screen when a
// person types at a terminal that can address its cursor and shows standard output; the
// typist's line mode when a person types but standard output goes elsewhere, the terminal is
// dumb, or curses cannot drive it; the plain line mode when no person types, standard input
// not being a terminal.
#pragma once

#include <memory>
#include <string_view>

#include "frontend/face.h"
#include "runtime/run_control.h"

namespace toolrate {

enum class FaceKind { Terminal, Typist, Plain };

// `term` is TERM's value, empty when it is not set.
FaceKind chooseFace(bool inputIsTerminal, bool outputIsTerminal, std::string_view term);

// The chosen face on standard input and output. `control` is the run's: its breaks and
// signals.
std::unique_ptr<Face> openFace(RunControl& control);

}  // namespace toolrate
