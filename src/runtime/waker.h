// How a wait hears that something arrived for the run (a break, a terminating signal, a
// resize, a continue): what records the arrival calls wake(), the platform decides what that
// does (on Linux a flag that the wait looks at with the signals held, so that a signal is
// never missed between the look and the wait; an event handle on Windows; nothing in a page
// whose waits return to the browser).
#pragma once

namespace toolrate {

class Waker {
 public:
  virtual ~Waker() = default;
  // Cuts the wait in progress short, or the next one when none is in progress, so that a
  // wake between the run's look at its control and its wait is never lost. Safe in a signal
  // handler and on any thread: a signal may land on a helper thread, and a helper thread
  // records its own failure through it.
  virtual void wake() noexcept = 0;
};

}  // namespace toolrate
