// A sound device held to a time limit: its opening and each of its calls run on a thread of
// the device's own, and a device that does not answer within the limit is given up for the
// stand-in. The device's thread is left to itself then: it may never come back from the
// device, and must not hold anything up.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "tones/tone_player.h"

namespace toolrate {

// The device that `openDevice` gives, each call limited to `limit`; the stand-in where it
// gives none, does not answer in time, or where no thread can be made for it. A wait for
// the device also ends as soon as `giveUp` says so (the run is ending), asked many times a
// second. Called on the player thread.
std::unique_ptr<ToneDevice> openWithTimeLimit(TonePlayer::DeviceOpener openDevice,
                                              TonePlayer::DeviceOpener openStandIn,
                                              std::chrono::milliseconds limit,
                                              std::function<bool()> giveUp = {});

}  // namespace toolrate
