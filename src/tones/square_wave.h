// The samples of a speaker's square wave at 1193182 / divisor Hz, for a sound device that
// plays them at `rate` frames a second. A tone above hearing (or above half the rate, where
// sampling would fold it back into hearing) is silence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace toolrate {

class SquareWave {
 public:
  explicit SquareWave(unsigned rate) : rate_(rate) {}
  // The next tone starts at the beginning of its cycle.
  void begin(std::uint16_t divisor);
  // The next `count` samples, 16-bit, mono.
  std::vector<std::int16_t> next(std::size_t count);

 private:
  unsigned rate_;
  double phase_ = 0;  // in cycles, 0 <= phase < 1
  double phaseStep_ = 0;
};

}  // namespace toolrate
