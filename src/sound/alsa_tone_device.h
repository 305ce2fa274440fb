// The tones as a square wave on the sound card's default device.
#pragma once

#include <memory>

#include "tones/tone_player.h"

namespace toolrate {

// Nothing where the sound library or its default device is missing. The library is loaded at
// the first call, the device opened without waiting for it when it is busy, and the library's
// own complaints are kept off the terminal. A device that hangs in the library all the same
// is what openWithTimeLimit guards against.
std::unique_ptr<ToneDevice> openAlsaToneDevice();

}  // namespace toolrate
