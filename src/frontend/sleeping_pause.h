// The counted pause of a real run: the front end's rest until the time is up, no busy loop.
#pragma once

#include <memory>

#include "frontend/front_end.h"
#include "frontend/pauser.h"

namespace toolrate {

std::unique_ptr<Pauser> makeSleepingPauser(FrontEnd& frontEnd);

}  // namespace toolrate
