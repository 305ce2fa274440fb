/*
 * Turns poll, read and write into plain outcomes, so that callers need not look at errno.
 */
#include "console/input_wait.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace toolrate {
namespace {

// Ends only when a read gives nothing, so the wake descriptor must be non-blocking, or the last
// read would hang.
void drainWakeFd(int wakeFd) {
  char bytes[64];
  while (read(wakeFd, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

InputWait waitForInput(int fd, int timeoutMs, int wakeFd) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  const int count = poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs);
  if (count < 0) return InputWait::Woken;  // interrupted by a signal
  if (count == 0) return InputWait::TimedOut;
  // Checked before the input: when both are ready, the input stays unread and the next wait
  // reports it.
  if (wakeFd >= 0 && (fds[1].revents & POLLIN)) {
    drainWakeFd(wakeFd);
    return InputWait::Woken;
  }
  return InputWait::Ready;  // readable, at its end, or failed: the read tells which
}

ssize_t readAvailable(int fd, char* buffer, std::size_t size) {
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, 0) <= 0) return -1;
  for (;;) {
    const ssize_t count = read(fd, buffer, size);
    if (count >= 0) return count;
    if (errno == EINTR) continue;
    // Any other error counts as the end of input, so that a caller stops instead of retrying.
    return errno == EAGAIN ? -1 : 0;
  }
}

bool writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t count = write(fd, bytes, size);
    if (count > 0) {
      bytes += count;
      size -= static_cast<std::size_t>(count);
    } else if (count < 0 && errno == EAGAIN) {
      pollfd ready{fd, POLLOUT, 0};
      poll(&ready, 1, -1);
    } else if (count < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

}  // namespace toolrate
