// Waiting for input on a descriptor while staying wakeable by signals: the waits of the run's
// faces and writes, all through pollWakeable (signals.h). A wait that fails ends the run with
// error 51 rather than returning at once for ever.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>

#include "runtime/run_control.h"

namespace toolrate {

enum class InputWait { Ready, Woken, TimedOut };

// Waits until `fd` can be read, a signal that the handlers record arrives (or arrived since
// the last wait), or `timeoutMs` pass (-1: no limit).
InputWait waitForInput(int fd, int timeoutMs);
// The same for room to write on `fd`.
InputWait waitForOutput(int fd, int timeoutMs);

// A face's rest: no descriptor, only a signal or the time.
inline void restFor(std::chrono::milliseconds most) {
  waitForInput(-1, static_cast<int>(most.count()));
}

// Reads what is there without waiting; 0 at the end of input (or a read error), -1 when
// nothing is there yet.
ssize_t readAvailable(int fd, char* buffer, std::size_t size);

// Writes one byte, such as the bell, trying again only when a signal cut the write short: a
// byte the descriptor does not take is dropped, never waited for.
void writeByte(int fd, char byte);

// The call that writeAll makes: write(2), or a scripted one in tests.
using WriteCall = ssize_t (*)(int fd, const void* bytes, std::size_t size);

// What writeAll did: every byte written; or not, with the errno of the refusal (EIO for a
// descriptor that takes nothing), or 0 when a signal that ends the run cut the write short.
struct WriteResult {
  bool written = true;
  int error = 0;
  explicit operator bool() const { return written; }
};

// Writes every byte, waiting out a full descriptor; gives up when the descriptor refuses,
// and when a signal that ends the run (a terminating one, or a break signal) has arrived in
// `control`'s run while it waits for room or cut a write short, even once the end of the run
// has begun: a reader that stopped cannot hold the run.
WriteResult writeAll(int fd, const char* bytes, std::size_t size, const RunControl& control,
                     WriteCall write = ::write);

}  // namespace toolrate
