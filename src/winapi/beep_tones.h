// The tones of a Windows run: a square wave of 1193182 / divisor Hz on the default audio
// device, or Beep() where none opens.
#pragma once

#include <memory>

#include "runtime/run_control.h"
#include "tones/tone_queue.h"

namespace toolrate {

std::unique_ptr<ToneQueue> openWindowsTones(const RunControl& control);

}  // namespace toolrate
