#include "runtime/run_ending.h"

#include <new>

namespace toolrate {

std::atomic<bool> breakRequested{false};

RunEnding endingOfForeignException(std::optional<std::uint32_t> at) {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return RunEnding::error(7, at);
  } catch (...) {
    return RunEnding::error(51, at);
  }
}

void raiseRunError(std::uint16_t code) {
  throw RunEnding::error(code);
}

void raiseRunError(std::uint16_t code, std::uint32_t location) {
  throw RunEnding::error(code, location);
}

}  // namespace toolrate
