// The tones of a Windows run: Beep() at 1193182 / divisor Hz for each tone's length, on the
// player's clock.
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
