// The counted pause of a real run: a sleep per count, no busy loop, cut short only by a
// terminating signal.
#pragma once

#include <memory>

#include "dialogue/information_screens.h"
#include "runtime/run_control.h"

namespace toolrate {

std::unique_ptr<Pauser> makeSleepingPauser(const RunControl& control);

}  // namespace toolrate
