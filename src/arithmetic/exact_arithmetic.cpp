#include "arithmetic/exact_arithmetic.h"

#include "runtime/run_ending.h"

namespace toolrate {

// Out of line, so that the checks of a step stay a compare and a branch.
void raiseArithmeticFault(RunError error, std::uint32_t location) {
  raiseRunError(error, location);
}

}  // namespace toolrate
