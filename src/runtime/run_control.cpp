/*
 * Turns what signal handlers and other threads recorded into the end of a run: the checks throw
 * the matching RunEnding until the end of the run has begun.
 */
#include "runtime/run_control.h"

#include <new>

#include "runtime/run_ending.h"

namespace toolrate {

bool RunControl::takeBreak() {
  // Both are taken, so that a key and a signal pressed together make one break.
  const bool typed = breakRequested_.exchange(false);
  const bool signalled = signals_.takeBreak();
  return typed || signalled;
}

void RunControl::checkTermination() const {
  if (endOfRunBegun_) return;
  // A terminating signal outranks a thread's failure when both are recorded.
  if (const int signal = signals_.terminatingSignal()) throw RunEnding::terminated(signal);
  if (const int code = signals_.threadFailure()) {
    throw RunEnding::error(static_cast<RunError>(code));
  }
}

void RunControl::recordThreadFailure() const noexcept {
  RunError error = RunError::OtherFailure;
  try {
    // Rethrows the exception being handled to sort it by type; outside a catch block this would
    // terminate the process.
    throw;
  } catch (const std::bad_alloc&) {
    error = RunError::OutOfMemory;
  } catch (const RunEnding& ending) {
    if (ending.kind == RunEnding::Kind::Error) error = static_cast<RunError>(ending.code);
  } catch (...) {
  }
  signals_.recordThreadFailure(static_cast<std::uint8_t>(errorNumber(error)));
}

void RunControl::checkInterruption() const {
  checkTermination();
  // The break is only looked at, not taken, so it stays pending.
  if (!endOfRunBegun_ && signals_.breakPending()) throw RunEnding::breakKey();
}

}  // namespace toolrate
