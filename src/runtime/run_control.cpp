#include "runtime/run_control.h"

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
  if (const int signal = signals_.terminatingSignal()) throw RunEnding::terminated(signal);
}

void RunControl::checkInterruption() const {
  checkTermination();
  if (!endOfRunBegun_ && signals_.breakPending()) throw RunEnding::breakKey();
}

}  // namespace toolrate
