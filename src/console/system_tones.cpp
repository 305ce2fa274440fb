#include "console/system_tones.h"

#include "console/alsa_tone_device.h"
#include "console/bell_tone_device.h"
#include "console/timed_tone_device.h"
#include "console/tone_player.h"

namespace toolrate {
namespace {

// How long the sound card may take to open or to take a call before the bell stands in.
constexpr std::chrono::milliseconds kSoundCardTimeLimit{1000};

}  // namespace

std::unique_ptr<ToneQueue> openSystemTones(std::function<void()> ringBell,
                                           const RunControl& control) {
  return std::make_unique<TonePlayer>(control, makeSteadyToneClock(), [ringBell] {
    return openWithTimeLimit(
        openAlsaToneDevice, [ringBell] { return makeBellToneDevice(ringBell); },
        kSoundCardTimeLimit);
  });
}

}  // namespace toolrate
