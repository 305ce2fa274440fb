// One numeric step of the program: an expression evaluated left to right in extended
// precision and stored as a Single (float), with the floating-point faults that arose in that
// step turned into a run error at the step's location.
#pragma once

#include <cstdint>

namespace toolrate {

// The x87 extended format on x86-64: a 64-bit significand, round to nearest.
using Extended = long double;

// A decimal constant of the program, held as a double and widened exactly. Writing 0.2618L
// instead would give a different, nearer number and change the table.
constexpr Extended constant(double value) {
  return value;
}

inline constexpr std::uint16_t kInvalidOperation = 5;
inline constexpr std::uint16_t kOverflow = 6;
inline constexpr std::uint16_t kDivisionByZero = 11;

// Whether an invalid operation in a step is one in a division. A quotient step must have its
// division as the only operation that can be invalid; the values a run keeps are finite, so
// its subtractions and its divisions by non-zero constants never are.
enum class StepKind { arithmetic, quotient };

// The error code for the fault flags `raised` (as <cfenv> reports them), 0 if none is a
// fault. One step gives at most one code: an infinity from a division by zero or an overflow
// is what can make a later operation of the same step invalid, so those two come first.
std::uint16_t faultCode(int raised, StepKind kind);

// Clears fault flags left by earlier work, so that only this step's faults are seen.
void beginStep();
// Ends the run with the fault that arose since beginStep(), if any.
void endStep(std::uint32_t location, StepKind kind);

// Evaluates `expression` (which returns an Extended) and stores it as a float. The two calls
// are opaque to the compiler and the stored value is volatile, so the arithmetic, whose
// operands are loaded from memory after beginStep(), cannot move out from between them.
template <class Expression>
float storeStep(std::uint32_t location, StepKind kind, Expression&& expression) {
  beginStep();
  const Extended result = expression();
  volatile float stored = static_cast<float>(result);
  endStep(location, kind);
  return stored;
}

}  // namespace toolrate
