#include "runtime/run_ending.h"

namespace toolrate {

std::atomic<bool> breakRequested{false};

void raiseRunError(std::uint16_t code) {
  throw RunEnding::error(code);
}

void raiseRunError(std::uint16_t code, std::uint32_t location) {
  throw RunEnding::error(code, location);
}

}  // namespace toolrate
