// The waker of a Windows run: an auto-reset event, which stays set until a wait takes it, so
// that a wake between the run's look at its control and its wait is never lost.
#pragma once

#include <windows.h>

#include "runtime/waker.h"

namespace toolrate {

class WakeEvent final : public Waker {
 public:
  WakeEvent() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~WakeEvent() override { CloseHandle(event_); }
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  void wake() noexcept override { SetEvent(event_); }
  // What a wait waits on beside its own handle.
  HANDLE handle() const { return event_; }

 private:
  HANDLE event_;
};

// Waits for `input` (none: only the waker) or the waker, at most `milliseconds`; true when
// `input` is ready. A wait that fails ends the run with error 51.
bool waitForInputOrWake(HANDLE input, const WakeEvent& waker, DWORD milliseconds = INFINITE);

}  // namespace toolrate
