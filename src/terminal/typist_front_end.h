// The front end for a person typing while the transcript goes elsewhere.
#pragma once

#include <memory>

#include "frontend/front_end.h"

namespace toolrate {

// A person types at the terminal `keyboardFd` while the transcript goes elsewhere, or the
// terminal cannot address its cursor: raw keys, the plain transcript on `transcriptFd`, and
// the row being typed shown on the keyboard's terminal. `switchesPaste`: the terminal takes
// escape sequences (its TERM is not dumb), so bracketed paste is switched off meanwhile.
std::unique_ptr<FrontEnd> openTypistFrontEnd(int keyboardFd, int transcriptFd, RunControl& control,
                                             bool switchesPaste = false);

}  // namespace toolrate
