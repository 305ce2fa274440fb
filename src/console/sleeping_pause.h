// The counted pause of a real run: a sleep per count, no busy loop.
#pragma once

#include <memory>

#include "console/pauser.h"

namespace toolrate {

std::unique_ptr<Pauser> makeSleepingPauser();

}  // namespace toolrate
