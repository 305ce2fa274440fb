// The recording half of SignalArrivals on Windows. A wait wakes through the event whose
// handle the run hands in as the write end (a Windows handle keeps its meaning in 32 bits).
#include "runtime/signal_arrivals.h"

#include <windows.h>

#include <cstdint>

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
  while (((seen >> shift) & kSignalMask) == 0 &&
         !word_.compare_exchange_weak(seen, seen | number << shift)) {
  }
}

void SignalArrivals::wake() noexcept {
  if (wakeWrite_ < 0) return;
  SetEvent(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(wakeWrite_)));
}

}  // namespace toolrate
