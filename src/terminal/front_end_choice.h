// Which face the program shows. The full screen when a person types at a terminal that can
// address its cursor and shows standard output; the typist's line mode when a person types
// but standard output goes elsewhere or the terminal is dumb; the plain line mode when no
// person types, standard input not being a terminal.
#pragma once

#include <memory>
#include <string_view>

#include "frontend/front_end.h"

namespace toolrate {

enum class FrontEndKind { Terminal, Typist, Plain };

// `term` is TERM's value, empty when it is not set.
FrontEndKind chooseFrontEnd(bool inputIsTerminal, bool outputIsTerminal, std::string_view term);

// The chosen front end on standard input and output; the typist's when the terminal proves
// unable to address its cursor. `control` is the run's: its breaks, signals and wake-ups.
std::unique_ptr<FrontEnd> openFrontEnd(RunControl& control);

}  // namespace toolrate
