// The tones of a Windows run: a square wave of 1193182 / divisor Hz on the default audio
// device (waveOut) for each tone's length, or Beep() where no device opens or answers within
// a second.
#pragma once

#include <functional>
#include <memory>

#include "runtime/run_control.h"
#include "tones/tone_queue.h"

namespace toolrate {

// `showFirst` is the display's bringUpToDate, called before each call that may wait.
std::unique_ptr<ToneQueue> openWindowsTones(std::function<void()> showFirst,
                                            const RunControl& control);

}  // namespace toolrate
