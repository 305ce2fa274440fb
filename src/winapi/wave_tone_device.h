// The tones as a square wave of 1193182 / divisor Hz on Windows' default audio device
// (waveOut), fed a little ahead of the player's timeline.
#pragma once

#include <memory>

#include "tones/tone_player.h"

namespace toolrate {

// None when no audio device opens.
std::unique_ptr<ToneDevice> openWaveToneDevice();

}  // namespace toolrate
