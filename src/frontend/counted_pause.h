// The counted pause of a real run: rests on the run's keys until the time is up, no busy
// loop. The clock is the platform's, handed in, so that the core reads none.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "frontend/pauser.h"
#include "frontend/run_keys.h"

namespace toolrate {

// The time since some fixed start; it never goes back.
using PauseClock = std::function<std::chrono::nanoseconds()>;

// 30 microseconds a count, in rests that a signal may cut short.
std::unique_ptr<Pauser> makeCountedPauser(RunKeys& keys, PauseClock now);

}  // namespace toolrate
