#include "runtime/run_ending.h"

namespace toolrate {

void raiseRunError(RunError error) {
  throw RunEnding::error(error);
}

void raiseRunError(RunError error, std::uint32_t location) {
  throw RunEnding::error(error, location);
}

}  // namespace toolrate
