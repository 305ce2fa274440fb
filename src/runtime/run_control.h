// The control of one run: whether a break waits to be acted on, whether a terminating
// signal ends the run, and whether the end of the run has begun. main owns the one
// RunControl of a run and hands it to the faces, the dialogue, the pauses, the tone
// player and the serial line; a test makes its own. Used on the dialogue's thread, except
// requestBreak and the reads of what the handlers recorded, which any thread may call.
//
// The points that ask: a reply's key wait and the screen's writeText take a break; a key
// wait, a screen update, a pause's rest, a tone waiting for a place, a report row and a
// serial byte waiting for the line check for termination; the waits of the end of the run
// (for the tones, for room to write the transcript) give up on terminationPending(), which
// the end-of-run latch does not silence. The terminal's face takes the resizes and the
// continues. A new wait that must end on a signal is the platform's: it returns when the
// Waker that SignalArrivals calls is woken, and the caller looks here again; a new kind of
// arrival is a bit in SignalArrivals' word, recorded by its handler and read here.
#pragma once

#include <atomic>

#include "runtime/signal_arrivals.h"

namespace toolrate {

class RunControl {
 public:
  // A run that acts on what is recorded in `signals`: main hands in what the process's
  // handlers record (processSignalArrivals()), a test its own.
  explicit RunControl(SignalArrivals& signals) : signals_(signals) {}
  RunControl(const RunControl&) = delete;
  RunControl& operator=(const RunControl&) = delete;

  // Ctrl+\ was read from the keyboard, on whichever thread decoded it.
  void requestBreak() { breakRequested_ = true; }
  // A break, typed or signalled, waits to be taken.
  bool breakPending() const { return breakRequested_ || signals_.breakPending(); }
  // Takes the waiting break: true once per break, however many ways it arrived.
  bool takeBreak();

  // Ends the run (throws RunEnding::terminated) when SIGTERM or SIGHUP has arrived, or with
  // its error when another thread failed, unless the end of the run has begun.
  void checkTermination() const;
  // On a thread beside the dialogue's, inside a catch block: the exception being handled
  // ends the run at the dialogue's next look (checkTermination), with error 7 for memory, a
  // run-time error's own code, or 51. Wakes no wait (a thread that holds one up wakes it
  // itself); allocates nothing.
  void recordThreadFailure() const noexcept;
  // The error code of the failure that another thread recorded, 0 for none.
  int threadFailure() const { return signals_.threadFailure(); }
  // From here on no signal is acted on: the end-of-run path runs to its end.
  void beginEndOfRun() { endOfRunBegun_ = true; }
  // The SIGTERM or SIGHUP that has arrived, 0 for none, whether or not the end of the run
  // has begun: the end's own waits give up on it, and it sets the exit status.
  int terminatingSignal() const { return signals_.terminatingSignal(); }
  bool terminationPending() const { return terminatingSignal() != 0; }
  // The first break signal (SIGINT, SIGQUIT) that arrived from outside in this run, 0 for
  // none: a break that a signal asked for ends with its status, one typed with 0.
  int breakSignal() const { return signals_.breakSignal(); }
  // A signal waits that ends the run: a terminating one, or a break signal not yet taken. A
  // write or a wait that such a signal cut short gives up rather than going on.
  bool endingSignalPending() const { return terminationPending() || signals_.breakPending(); }
  // Ends the run for the signal that endingSignalPending() saw (RunEnding::terminated or
  // RunEnding::breakKey), unless the end of the run has begun; for a call that a signal cut
  // short where the run has no break test of its own.
  void checkInterruption() const;

  // True once after the terminal was resized: its size is asked only then.
  bool takeResize() { return signals_.takeResize(); }
  // True once after the process was continued: the screen must be entered and drawn again.
  bool takeContinue() { return signals_.takeContinue(); }

 private:
  SignalArrivals& signals_;
  // Typed; a signalled one stays in signals_ until taken. Atomic, so that the thread that
  // decodes the keys need not be the one that takes the break.
  std::atomic<bool> breakRequested_{false};
  bool endOfRunBegun_ = false;
};

}  // namespace toolrate
