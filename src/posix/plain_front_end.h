// The front end for runs without a terminal: keys are the bytes of standard input, the
// screen a plain UTF-8 transcript on standard output.
#pragma once

#include <memory>

#include "frontend/front_end.h"

namespace toolrate {

std::unique_ptr<FrontEnd> openPlainFrontEnd(int inputFd, int outputFd, RunControl& control);

}  // namespace toolrate
