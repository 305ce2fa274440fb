#include "console/system_tones.h"

#include "console/alsa_tone_device.h"
#include "console/bell_tone_device.h"
#include "console/tone_player.h"

namespace toolrate {

std::unique_ptr<ToneQueue> openSystemTones(int bellFd, const RunControl& control) {
  return std::make_unique<TonePlayer>(control, makeSteadyToneClock(), [bellFd] {
    std::unique_ptr<ToneDevice> device = openAlsaToneDevice();
    return device ? std::move(device) : makeBellToneDevice(bellFd);
  });
}

}  // namespace toolrate
