/*
 * Steps a phase through the cycle and keeps it between calls, so a tone fetched in pieces
 * continues unbroken; before begin, next gives silence.
 */
#include "tones/square_wave.h"

#include <algorithm>

namespace toolrate {
namespace {

constexpr double kHighestAudibleHz = 20000;
constexpr std::int16_t kAmplitude = 8192;  // a square wave is loud: a quarter of full scale

}  // namespace

void SquareWave::begin(std::uint16_t divisor) {
  const double frequency = 1193182.0 / divisor;
  const double highest = std::min(kHighestAudibleHz, rate_ / 2.0);
  // A divisor of 0 makes the frequency infinite, which fails this test and gives silence.
  phaseStep_ = frequency < highest ? frequency / rate_ : 0;
  phase_ = 0;
}

std::vector<std::int16_t> SquareWave::next(std::size_t count) {
  std::vector<std::int16_t> samples(count, 0);
  if (phaseStep_ == 0) return samples;
  for (std::int16_t& sample : samples) {
    sample = phase_ < 0.5 ? kAmplitude : static_cast<std::int16_t>(-kAmplitude);
    phase_ += phaseStep_;
    // The step is below one half, so one subtraction is enough.
    if (phase_ >= 1) phase_ -= 1;
  }
  return samples;
}

}  // namespace toolrate
