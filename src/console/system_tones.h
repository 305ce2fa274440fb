// The tone queue of a real run: its player thread and the sound device (or silence).
#pragma once

#include <memory>

#include "console/tone_queue.h"
#include "runtime/run_control.h"

namespace toolrate {

std::unique_ptr<ToneQueue> openSystemTones(int bellFd, const RunControl& control);

}  // namespace toolrate
