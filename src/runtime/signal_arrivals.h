// What the signal handlers record: one lock-free word (a break, the first terminating signal,
// a resize, a continue after a stop), and the platform's Waker that each record calls. A
// handler only writes here; the run reads it through its RunControl. The process's handlers
// write one instance (posix/signals.h); a test makes its own and records into it as a
// handler would.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/waker.h"

namespace toolrate {

class SignalArrivals {
 public:
  constexpr SignalArrivals() = default;
  SignalArrivals(const SignalArrivals&) = delete;
  SignalArrivals& operator=(const SignalArrivals&) = delete;

  // What each record wakes, owned by the caller; none by default. Set before any record is
  // made.
  void wakeThrough(Waker* waker) { waker_ = waker; }

  // The recording half, safe in a signal handler.
  // A break arrived: a break signal (SIGINT, SIGQUIT) from outside, whose number is kept
  // (the first one) for the exit status, or 0 for a break without a signal.
  void recordBreak(int signal = 0) noexcept;
  // A terminating signal arrived; only the first one is kept.
  void recordTermination(int signal) noexcept;
  // The terminal was resized: the next look asks the terminal its size.
  void recordResize() noexcept { record(kResize); }
  // The process was continued after a stop: the screen must be entered and drawn again.
  void recordContinue() noexcept { record(kContinue); }
  // A thread beside the dialogue's failed with the run-time error `code` (every code fits
  // in eight bits); only the first one is kept. Safe on any thread, also out of memory. It
  // wakes the waits, so that the run ends at once rather than at the next key.
  void recordThreadFailure(std::uint8_t code) noexcept {
    keepFirstSignal(code, kFailureShift);
    wake();
  }

  // The reading half, for the run's thread.
  bool breakPending() const noexcept { return (word_.load() & kBreak) != 0; }
  // True once per recorded break.
  bool takeBreak() noexcept { return take(kBreak); }
  // True once after one or more resizes recorded since the last take.
  bool takeResize() noexcept { return take(kResize); }
  // True once after one or more continues recorded since the last take.
  bool takeContinue() noexcept { return take(kContinue); }
  // The first terminating signal recorded, or 0.
  int terminatingSignal() const noexcept {
    return static_cast<int>((word_.load() >> kSignalShift) & kSignalMask);
  }
  // The signal that ends the run: the terminating one, else a break signal; 0 for none.
  int endingSignal() const noexcept {
    const int terminating = terminatingSignal();
    return terminating != 0 ? terminating : breakSignal();
  }
  // The first break signal recorded, or 0; it stays when its break is taken.
  int breakSignal() const noexcept {
    return static_cast<int>((word_.load() >> kBreakSignalShift) & kSignalMask);
  }
  // The error code of the first thread failure recorded, or 0.
  int threadFailure() const noexcept {
    return static_cast<int>((word_.load() >> kFailureShift) & kSignalMask);
  }

 private:
  // The word: bit 0 a break, bit 1 a resize, bit 2 a continue, each until taken; bits 8-15
  // the first terminating signal's number (every signal number fits), bits 16-23 the first
  // break signal's, bits 24-31 the first thread failure's error code. Bits 3-7 are free for
  // other arrivals.
  static constexpr std::uint32_t kBreak = 1u << 0;
  static constexpr std::uint32_t kResize = 1u << 1;
  static constexpr std::uint32_t kContinue = 1u << 2;
  static constexpr int kSignalShift = 8;
  static constexpr int kBreakSignalShift = 16;
  static constexpr int kFailureShift = 24;
  static constexpr std::uint32_t kSignalMask = 0xff;
  // A signal handler may only touch a lock-free atomic, and one of a whole word, which no
  // processor emulates with a wider one (or libatomic) as it may a byte's.
  static_assert(std::atomic<std::uint32_t>::is_always_lock_free,
                "a signal handler may only touch a lock-free atomic");
  static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t),
                "the recorded word is a plain word");

  void record(std::uint32_t bit) noexcept {
    word_.fetch_or(bit);
    wake();
  }
  bool take(std::uint32_t bit) noexcept { return (word_.fetch_and(~bit) & bit) != 0; }
  // Sets the eight-bit field at `shift` to `signal` (a signal's number, an error code) unless
  // one is there already.
  void keepFirstSignal(int signal, int shift) noexcept;
  void wake() noexcept {
    if (waker_) waker_->wake();
  }

  std::atomic<std::uint32_t> word_{0};
  Waker* waker_ = nullptr;
};

}  // namespace toolrate
