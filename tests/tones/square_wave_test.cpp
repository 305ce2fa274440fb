#include "tones/square_wave.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace toolrate {
namespace {

// Cycles in one second of samples: half the changes of sign.
int cyclesInASecond(std::uint16_t divisor, unsigned rate) {
  SquareWave wave(rate);
  wave.begin(divisor);
  const std::vector<std::int16_t> samples = wave.next(rate);
  int changes = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) changes += samples[i] != samples[i - 1];
  return (changes + 1) / 2;
}

TEST(SquareWaveTest, EachToneHasItsFrequencyAndOneAboveHearingIsSilent) {
  struct Case {
    std::uint16_t divisor;
    unsigned rate;
    int cycles;  // 0: silence
  };
  const Case cases[] = {
      {1170, 48000, 1020},  // the closing tone
      {1492, 44100, 800},   // the bell's beep
      {59, 48000, 0},       // 20223 Hz, above hearing
      {100, 16000, 0},      // 11932 Hz, above half the rate, where it would fold back
  };
  for (const Case& c : cases) {
    EXPECT_LE(std::abs(cyclesInASecond(c.divisor, c.rate) - c.cycles), 1) << c.divisor;
  }
}

TEST(SquareWaveTest, ATonePicksUpWhereTheLastSamplesLeftIt) {
  SquareWave whole(48000);
  SquareWave pieces(48000);
  whole.begin(1170);
  pieces.begin(1170);
  std::vector<std::int16_t> joined = pieces.next(100);
  const std::vector<std::int16_t> rest = pieces.next(900);
  joined.insert(joined.end(), rest.begin(), rest.end());
  EXPECT_EQ(joined, whole.next(1000));
}

}  // namespace
}  // namespace toolrate
