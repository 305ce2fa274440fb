#include "sound/system_tones.h"

#include <utility>

#include "posix/bell_tone_device.h"
#include "posix/signals.h"
#include "sound/alsa_tone_device.h"
#include "tones/timed_tone_device.h"
#include "tones/tone_player.h"

namespace toolrate {
namespace {

// How long the sound card may take to open or to take a call before the bell stands in.
constexpr std::chrono::milliseconds kSoundCardTimeLimit{1000};

}  // namespace

std::unique_ptr<ToneQueue> openSystemTones(const std::function<void()>& ringBell,
                                           std::function<void()> showFirst,
                                           const RunControl& control) {
  // The opener runs first thing on the player's thread: the process's asynchronous signals are
  // kept for the dialogue's thread, here and in the sound card's own thread started from it.
  return std::make_unique<TonePlayer>(
      control, makeSteadyToneClock(),
      [ringBell, &control] {
        blockAsyncSignalsInThisThread();
        // A run that a signal ends does not wait out a sound card that hangs.
        return openWithTimeLimit(
            openAlsaToneDevice, [ringBell] { return makeBellToneDevice(ringBell); },
            kSoundCardTimeLimit,
            [&control] { return control.terminationPending() || control.breakSignal() != 0; });
      },
      kSoundCardTimeLimit, ringBell, std::move(showFirst));
}

}  // namespace toolrate
