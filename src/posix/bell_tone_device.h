// The stand-in for a sound device: the terminal's bell at the start of each tone; the
// player's clock keeps the tones' timing in silence.
#pragma once

#include <functional>
#include <memory>

#include "tones/tone_player.h"

namespace toolrate {

// `ringBell` rings the terminal's bell through the display, which keeps it out of its own
// output; it is called on the player thread.
std::unique_ptr<ToneDevice> makeBellToneDevice(std::function<void()> ringBell);

}  // namespace toolrate
