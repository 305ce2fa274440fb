// The face of runs without a terminal: keys are the bytes of standard input, the screen a
// plain UTF-8 transcript on standard output.
#pragma once

#include <memory>

#include "frontend/face.h"
#include "runtime/run_control.h"

namespace toolrate {

std::unique_ptr<Face> openPlainFace(int inputFd, int outputFd, RunControl& control);

}  // namespace toolrate
