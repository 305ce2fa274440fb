// The program's pseudo-random sequence: never seeded, so every run draws the same values.
#pragma once

#include <cstdint>

namespace toolrate {

class RandomSequence {
 public:
  // The next value r, 0 <= r < 1: the top 31 bits of the state as a fraction, exact.
  long double nextRandom() {
    state_ = state_ * 134775813u + 1u;
    return static_cast<long double>(state_ >> 1) / 2147483648.0L;
  }

 private:
  std::uint32_t state_ = 0xFFFFFFFFu;
};

}  // namespace toolrate
