// The tone queue of a real run: its player thread and the sound device, or the terminal's
// bell where no sound device answers.
#pragma once

#include <functional>
#include <memory>

#include "runtime/run_control.h"
#include "tones/tone_queue.h"

namespace toolrate {

// `ringBell` is the front end's bell, called on the player thread; `control` is the run's,
// whose terminating signals cut a tone's waits short.
std::unique_ptr<ToneQueue> openSystemTones(std::function<void()> ringBell,
                                           const RunControl& control);

}  // namespace toolrate
