#include "winapi/wake_event.h"

#include "runtime/run_ending.h"
#include "winapi/system_text.h"

namespace toolrate {

bool waitForInputOrWake(HANDLE input, const WakeEvent& waker, DWORD milliseconds) {
  const HANDLE handles[] = {input, waker.handle()};
  const DWORD result = input == nullptr ? WaitForSingleObject(waker.handle(), milliseconds)
                                        : WaitForMultipleObjects(2, handles, FALSE, milliseconds);
  // A wait that cannot wait would return at once for ever.
  if (result == WAIT_FAILED) raiseSystemError(RunError::OtherFailure, systemText(GetLastError()));
  return input != nullptr && result == WAIT_OBJECT_0;
}

}  // namespace toolrate
