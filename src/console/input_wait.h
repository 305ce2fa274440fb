// Waiting for input on a descriptor while staying wakeable by signals: the one place that
// polls the signal handlers' self-pipe.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

namespace toolrate {

enum class InputWait { Ready, Woken, TimedOut };

// Waits until `fd` can be read, a signal arrives, or `timeoutMs` pass (-1: no limit). A
// wake-up by a signal is drained here, so the next wait blocks again.
InputWait waitForInput(int fd, int timeoutMs);

// Reads what is there without waiting; 0 at the end of input (or a read error), -1 when
// nothing is there yet.
ssize_t readAvailable(int fd, char* buffer, std::size_t size);

// The call that writeAll makes: write(2), or a scripted one in tests.
using WriteCall = ssize_t (*)(int fd, const void* bytes, std::size_t size);

// Writes every byte, waiting out interruptions and a full descriptor; false when the
// descriptor takes no more, or when SIGTERM or SIGHUP has arrived while it waits for room.
bool writeAll(int fd, const char* bytes, std::size_t size, WriteCall write = ::write);

}  // namespace toolrate
