// How a wait hears that something arrived for the run (a break, a terminating signal, a
// resize, a continue): the run's control calls wake(), the platform decides what that does
// (a self-pipe on Linux, an event handle on Windows, nothing in a page whose waits return to
// the browser).
#pragma once

namespace toolrate {

class Waker {
 public:
  virtual ~Waker() = default;
  // Cuts the wait in progress short, or the next one when none is in progress, so that a
  // wake between the run's look at its control and its wait is never lost. Safe in a signal
  // handler and on any thread.
  virtual void wake() noexcept = 0;
};

}  // namespace toolrate
