/*
 * Records breaks and first signals in one atomic word, without locks.
 */
#include "runtime/signal_arrivals.h"

namespace toolrate {

void SignalArrivals::recordBreak(int signal) noexcept {
  // The number goes in before the break bit, so whoever sees the bit finds it.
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
  // A failed exchange reloads `seen`, so a field filled meanwhile ends the loop.
  while (((seen >> shift) & kSignalMask) == 0 &&
         !word_.compare_exchange_weak(seen, seen | number << shift)) {
  }
}

}  // namespace toolrate
