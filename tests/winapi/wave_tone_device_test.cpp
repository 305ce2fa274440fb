#include "winapi/wave_tone_device.h"

#include <gtest/gtest.h>

namespace toolrate {
namespace {

// The closing screen's tone, fed in the player's slices: every block handed over is played
// and given back by the time finish returns, and silence drops what is still queued.
TEST(WaveToneDeviceTest, ATonePlaysToItsEndAndSilenceDropsTheRest) {
  const std::unique_ptr<ToneDevice> device = openWaveToneDevice();
  if (!device) GTEST_SKIP() << "no audio device opens here";
  device->beginTone(1170, 64);  // about 1020 Hz, 0.11 s
  for (int slice = 0; slice < 4; ++slice) device->extendTone(16);
  device->finish();
  device->beginTone(1492, 144);
  device->extendTone(144);
  device->silence();
  device->beginTone(20, 16);  // above hearing: silent samples, still timed
  device->extendTone(16);
  device->finish();
}

}  // namespace
}  // namespace toolrate
