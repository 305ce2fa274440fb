/*
 * Keeps the first break and first terminating signal in separate bit fields of one atomic word,
 * then wakes the waiter.
 */
#include "runtime/signal_arrivals.h"

#include <unistd.h>

#include <cerrno>

namespace toolrate {

void SignalArrivals::recordBreak(int signal) noexcept {
  if (signal != 0) keepFirstSignal(signal, kBreakSignalShift);
  record(kBreak);
}

void SignalArrivals::recordTermination(int signal) noexcept {
  keepFirstSignal(signal, kSignalShift);
  wake();
}

void SignalArrivals::keepFirstSignal(int signal, int shift) noexcept {
  const std::uint32_t number = static_cast<std::uint32_t>(signal) & kSignalMask;
  std::uint32_t seen = word_.load();
  // A failed exchange reloads `seen`, so the test repeats: once SIGTERM is kept, a later SIGHUP
  // finds the field nonzero and leaves it.
  while (((seen >> shift) & kSignalMask) == 0 &&
         !word_.compare_exchange_weak(seen, seen | number << shift)) {
  }
}

void SignalArrivals::wake() noexcept {
  if (wakeWrite_ < 0) return;
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] ssize_t ignored = write(wakeWrite_, &byte, 1);  // a full pipe already wakes
  errno = saved;
}

}  // namespace toolrate
