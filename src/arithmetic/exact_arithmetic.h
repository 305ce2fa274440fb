// One numeric step of the program: a value worked out left to right in extended precision,
// stored as a Single (float), with the step's arithmetic faults ending the run at the step's
// location.
//
// Faults are told from the operands and the result, not from the floating-point status
// flags: every value that a run keeps is finite (each store is checked here), so a division
// by zero shows in its divisor, an overflow as an infinite float and any other invalid
// operation as a NaN; underflow and inexact results leave no trace. Reading the x87 status
// word after every step would stall the floating-point pipeline at each one, cost far more
// than the arithmetic itself, and depend on the compiler keeping the work between the tests.
#pragma once

#include <cmath>
#include <cstdint>

#include "arithmetic/extended.h"
#include "runtime/error_codes.h"

namespace toolrate {

// A decimal constant of the program, held as a double and widened exactly. Writing 0.2618L
// instead would give a different, nearer number and change the table.
constexpr Extended constant(double value) {
  return value;
}

[[noreturn]] void raiseArithmeticFault(RunError error, std::uint32_t location);

// Stores `value`, formed from finite values by additions, subtractions and multiplications.
inline float storeSingle(std::uint32_t location, Extended value) {
  const float stored = value.toSingle();
  if (std::isinf(stored)) raiseArithmeticFault(RunError::Overflow, location);
  if (std::isnan(stored)) raiseArithmeticFault(RunError::InvalidArgument, location);
  return stored;
}

// Stores dividend / divisor, both finite. A zero divisor is error 11, 0 / 0 included.
inline float storeQuotient(std::uint32_t location, Extended dividend, Extended divisor) {
  if (divisor == 0) raiseArithmeticFault(RunError::DivisionByZero, location);
  return storeSingle(location, dividend / divisor);
}

}  // namespace toolrate
