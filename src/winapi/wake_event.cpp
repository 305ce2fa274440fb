#include "winapi/wake_event.h"

namespace toolrate {

bool waitForInputOrWake(HANDLE input, const WakeEvent& waker, DWORD milliseconds) {
  if (input == nullptr) {
    WaitForSingleObject(waker.handle(), milliseconds);
    return false;
  }
  const HANDLE handles[] = {input, waker.handle()};
  return WaitForMultipleObjects(2, handles, FALSE, milliseconds) == WAIT_OBJECT_0;
}

}  // namespace toolrate
