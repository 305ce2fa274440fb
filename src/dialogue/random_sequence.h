// The program's pseudo-random sequence: never seeded, so every run draws the same values.
#pragma once

#include <cstdint>

#include "arithmetic/extended.h"

namespace toolrate {

class RandomSequence {
 public:
  // The next value r, 0 <= r < 1: the top 31 bits of the state as a fraction, exact.
  Extended nextRandom() {
    state_ = state_ * 134775813u + 1u;
    return Extended(state_ >> 1) / Extended(2147483648.0);
  }

 private:
  std::uint32_t state_ = 0xFFFFFFFFu;
};

}  // namespace toolrate
