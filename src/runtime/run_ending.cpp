/*
 * Builds the RunEnding for a failure and, in the raising functions, throws it.
 */
#include "runtime/run_ending.h"

#include <new>
#include <utility>

namespace toolrate {

RunEnding endingOfForeignException(std::optional<std::uint32_t> at) {
  try {
    // Raises the current exception again so that the handlers below can tell its type.
    throw;
  } catch (const std::bad_alloc&) {
    return RunEnding::error(RunError::OutOfMemory, at);
  } catch (...) {
    return RunEnding::error(RunError::OtherFailure, at);
  }
}

void raiseRunError(RunError error) {
  throw RunEnding::error(error);
}

void raiseRunError(RunError error, std::uint32_t location) {
  throw RunEnding::error(error, location);
}

void raiseSystemError(RunError error, std::string systemText, std::string subject) {
  // The location stays empty, so an enclosing atStep() can fill in its own.
  RunEnding ending = RunEnding::error(error);
  ending.systemText = std::move(systemText);
  ending.subject = std::move(subject);
  throw ending;
}

}  // namespace toolrate
