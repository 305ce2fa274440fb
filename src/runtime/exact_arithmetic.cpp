#include "runtime/exact_arithmetic.h"

#include <cfenv>

#include "runtime/run_ending.h"

namespace toolrate {
namespace {

// Underflow, a denormal operand and an inexact result pass silently.
constexpr int kFaultFlags = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

}  // namespace

std::uint16_t faultCode(int raised, StepKind kind) {
  if (raised & FE_DIVBYZERO) return kDivisionByZero;
  if (raised & FE_OVERFLOW) return kOverflow;
  if (raised & FE_INVALID) return kind == StepKind::quotient ? kDivisionByZero : kInvalidOperation;
  return 0;
}

// Testing is cheap and clearing is not (it reloads the whole x87 environment), and a fault
// flag is hardly ever left set, so the flags are cleared only when one is.
void beginStep() {
  if (std::fetestexcept(kFaultFlags)) std::feclearexcept(kFaultFlags);
}

void endStep(std::uint32_t location, StepKind kind) {
  const std::uint16_t code = faultCode(std::fetestexcept(kFaultFlags), kind);
  if (code != 0) raiseRunError(code, location);
}

}  // namespace toolrate
