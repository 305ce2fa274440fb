// The stand-in for a sound device: the terminal's bell at the start of each tone; the
// player's clock keeps the tones' timing in silence.
#pragma once

#include <memory>

#include "console/tone_player.h"

namespace toolrate {

// A negative descriptor rings nowhere.
std::unique_ptr<ToneDevice> makeBellToneDevice(int bellFd);

}  // namespace toolrate
