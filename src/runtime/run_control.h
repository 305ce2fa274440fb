// The control of one run: whether a break waits to be acted on, whether a terminating
// signal ends the run, and whether the end of the run has begun. main owns the one
// RunControl of a run and hands it to the front ends, the dialogue, the pauses, the tone
// player and the serial line; a test makes its own. Used on the dialogue's thread only.
//
// The points that ask: a reply's key wait and the screen's writeText take a break; a key
// wait, a screen update, a counted pause, a tone waiting for a place, a report row and a
// serial byte waiting for the line check for termination. A new wait that must end on a
// signal polls wakeFd() beside its own descriptor and calls checkTermination() when woken;
// a new kind of arrival is a bit in SignalArrivals' word, recorded by its handler and read
// here.
#pragma once

#include "runtime/signal_arrivals.h"

namespace toolrate {

class RunControl {
 public:
  // A run that acts on what the process's signal handlers record.
  RunControl();
  // A run that acts on what is recorded in `signals` (a test's own).
  explicit RunControl(SignalArrivals& signals) : signals_(signals) {}
  RunControl(const RunControl&) = delete;
  RunControl& operator=(const RunControl&) = delete;

  // Ctrl+\ was read from the keyboard.
  void requestBreak() { breakRequested_ = true; }
  // A break, typed or signalled, waits to be taken.
  bool breakPending() const { return breakRequested_ || signals_.breakPending(); }
  // Takes the waiting break: true once per break, however many ways it arrived.
  bool takeBreak();

  // Ends the run (throws RunEnding::terminated) when SIGTERM or SIGHUP has arrived, unless
  // the end of the run has begun.
  void checkTermination() const;
  // From here on no signal is acted on: the end-of-run path runs to its end.
  void beginEndOfRun() { endOfRunBegun_ = true; }

  // Readable when a signal has arrived, for waits that poll(); -1 when nothing wakes them.
  int wakeFd() const { return signals_.wakeFd(); }

 private:
  SignalArrivals& signals_;
  bool breakRequested_ = false;  // typed; a signalled one stays in signals_ until taken
  bool endOfRunBegun_ = false;
};

}  // namespace toolrate
