// A pause measured in counts, as the information pages and the closing screen take them.
#pragma once

#include <cstdint>

namespace toolrate {

// A pause measured in counts; it writes nothing, reads no key and tests no break.
class Pauser {
 public:
  virtual ~Pauser() = default;
  virtual void countedPause(std::uint32_t count) = 0;
};

}  // namespace toolrate
