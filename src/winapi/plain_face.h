// The face of a run whose standard input is no console (a pipe or a file): the keys are its
// bytes, read as UTF-8 as on Linux, and the screen a plain UTF-8 transcript on standard
// output, one line per screen row as the cursor leaves it.
#pragma once

#include <memory>

#include "frontend/face.h"
#include "winapi/wake_event.h"

namespace toolrate {

std::unique_ptr<Face> openPlainFace(const WakeEvent& waker);

}  // namespace toolrate
