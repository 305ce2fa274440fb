#include "runtime/run_control.h"

#include "runtime/run_ending.h"
#include "runtime/signals.h"

namespace toolrate {

RunControl::RunControl() : RunControl(processSignalArrivals()) {}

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

}  // namespace toolrate
