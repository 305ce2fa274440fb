// The tone queue of a real run: its player thread and the sound device, or the terminal's
// bell where no sound device answers.
#pragma once

#include <functional>
#include <memory>

#include "runtime/run_control.h"
#include "tones/tone_queue.h"

namespace toolrate {

// `ringBell` is the display's bell, called on the player thread; `showFirst` brings the
// display up to date before each call of the tones; `control` is the run's, whose
// terminating signals cut a tone's waits short.
std::unique_ptr<ToneQueue> openSystemTones(const std::function<void()>& ringBell,
                                           std::function<void()> showFirst,
                                           const RunControl& control);

}  // namespace toolrate
