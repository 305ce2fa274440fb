#include "runtime/signal_arrivals.h"

#include <unistd.h>

#include <cerrno>

namespace toolrate {

void SignalArrivals::recordBreak() noexcept {
  record(kBreak);
}

void SignalArrivals::recordTermination(int signal) noexcept {
  const std::uint32_t number = static_cast<std::uint32_t>(signal) & kSignalMask;
  std::uint32_t seen = word_.load();
  while (((seen >> kSignalShift) & kSignalMask) == 0 &&
         !word_.compare_exchange_weak(seen, seen | number << kSignalShift)) {
  }
  wake();
}

void SignalArrivals::wake() noexcept {
  if (wakeWrite_ < 0) return;
  const int saved = errno;
  const char byte = 0;
  [[maybe_unused]] ssize_t ignored = write(wakeWrite_, &byte, 1);  // a full pipe already wakes
  errno = saved;
}

}  // namespace toolrate
