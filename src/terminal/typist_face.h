// The face of a person typing while the transcript goes elsewhere.
#pragma once

#include <memory>
#include <string>

#include "frontend/face.h"
#include "runtime/run_control.h"

namespace toolrate {

// A person types at the terminal `keyboardFd` while the transcript goes elsewhere, or the
// terminal cannot address its cursor: raw keys, the plain transcript on `transcriptFd`, and
// the row being typed shown on the keyboard's terminal. `switchesPaste`: the terminal takes
// escape sequences (its TERM is not dumb), so bracketed paste is switched off meanwhile.
// `closingNotice` is the face's line for standard error at the end, if any.
std::unique_ptr<Face> openTypistFace(int keyboardFd, int transcriptFd, RunControl& control,
                                     bool switchesPaste = false, std::string closingNotice = {});

}  // namespace toolrate
