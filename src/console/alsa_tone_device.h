// The tones as a square wave on the sound card's default device.
#pragma once

#include <memory>

#include "console/tone_player.h"

namespace toolrate {

// Nothing where no default device opens. Opening never waits for a busy device, and the
// library's own complaints are kept off the terminal.
std::unique_ptr<ToneDevice> openAlsaToneDevice();

}  // namespace toolrate
