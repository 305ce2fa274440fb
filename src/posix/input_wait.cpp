#include "posix/input_wait.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "posix/signals.h"
#include "runtime/run_ending.h"

namespace toolrate {
namespace {

// Waits for `events` on `fd` or for a signal, whichever comes first.
InputWait waitFor(int fd, short events, int timeoutMs) {
  pollfd ready{fd, events, 0};
  bool woken = false;
  const int count = pollWakeable(&ready, fd >= 0 ? 1 : 0, timeoutMs, woken);
  if (woken) return InputWait::Woken;
  if (count < 0) raiseSystemError(RunError::OtherFailure, std::strerror(errno));
  if (count == 0) return InputWait::TimedOut;
  return InputWait::Ready;  // ready, at its end, or failed: the next call tells which
}

// Waits until `fd` takes bytes again. A resize only wakes the wait; a signal that ends the
// run ends it, so that a reader that never takes more cannot hold up the end of the run.
bool waitForRoom(int fd, const RunControl& control) {
  for (;;) {
    if (control.endingSignalPending()) return false;
    if (waitFor(fd, POLLOUT, -1) == InputWait::Ready) return true;
  }
}

}  // namespace

InputWait waitForInput(int fd, int timeoutMs) {
  return waitFor(fd, POLLIN, timeoutMs);
}

InputWait waitForOutput(int fd, int timeoutMs) {
  return waitFor(fd, POLLOUT, timeoutMs);
}

ssize_t readAvailable(int fd, char* buffer, std::size_t size) {
  pollfd ready{fd, POLLIN, 0};
  int polled = 0;
  while ((polled = poll(&ready, 1, 0)) < 0 && errno == EINTR) {
  }
  if (polled <= 0) return -1;
  for (;;) {
    const ssize_t count = read(fd, buffer, size);
    if (count >= 0) return count;
    if (errno == EINTR) continue;
    return errno == EAGAIN ? -1 : 0;
  }
}

void writeByte(int fd, char byte) {
  // Only where there is room: a terminal that takes nothing must not hold the caller (the
  // tone player, holding the terminal's output) for ever.
  pollfd room{fd, POLLOUT, 0};
  if (poll(&room, 1, 0) != 1 || (room.revents & POLLOUT) == 0) return;
  while (::write(fd, &byte, 1) < 0 && errno == EINTR) {
  }
}

WriteResult writeAll(int fd, const char* bytes, std::size_t size, const RunControl& control,
                     WriteCall write) {
  constexpr WriteResult kCutShort{false, 0};
  while (size > 0) {
    // A signal that ends the run came before this write, which might block for good, or cut
    // the last one short (a write to a pipe comes back short or with EINTR then): nothing
    // more is written.
    if (control.endingSignalPending()) return kCutShort;
    const ssize_t count = write(fd, bytes, size);
    if (count > 0) {
      bytes += count;
      size -= static_cast<std::size_t>(count);
    } else if (count == 0) {
      return {false, EIO};  // a descriptor that takes nothing would be asked for ever
    } else if (errno == EAGAIN) {
      if (!waitForRoom(fd, control)) return kCutShort;
    } else if (errno != EINTR) {
      return {false, errno};
    }
  }
  return {};
}

}  // namespace toolrate
