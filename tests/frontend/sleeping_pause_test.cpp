/*
 * Checks that the sleeping pauser lasts as long as its count asks, leaves the processor nearly
 * idle meanwhile, and ends the run on a terminating signal. Both tests build the same chain, from
 * signal arrivals through run control and a plain front end to the pauser.
 */
#include "frontend/sleeping_pause.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <chrono>

#include "posix/plain_front_end.h"
#include "support/terminating_signal.h"

namespace toolrate {
namespace {

// Counts the calling thread's processor time alone, so time asleep adds next to nothing.
std::chrono::nanoseconds threadCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The closing screen's pause: 10000 counts of 30 microseconds, slept rather than counted
// out, so the processor is free meanwhile.
TEST(SleepingPause, SleepsThirtyMicrosecondsPerCountWithoutSpinning) {
  SignalArrivals signals;
  RunControl control{signals};
  const std::unique_ptr<FrontEnd> frontEnd = openPlainFrontEnd(-1, -1, control);
  const std::unique_ptr<Pauser> pauser = makeSleepingPauser(*frontEnd);
  const auto wallStart = std::chrono::steady_clock::now();
  const auto cpuStart = threadCpuTime();
  pauser->countedPause(10000);
  const auto cpu = threadCpuTime() - cpuStart;
  const auto wall = std::chrono::steady_clock::now() - wallStart;

  // Only a lower bound, 10000 × 30 µs = 300 ms, since a sleeper may wake late.
  EXPECT_GE(wall, std::chrono::milliseconds(300));
  // Spinning would use up about the full 300 ms.
  EXPECT_LT(cpu, std::chrono::milliseconds(100)) << "the pause kept the processor busy";
}

TEST(SleepingPause, ATerminatingSignalEndsThePause) {
  SignalArrivals signals;
  RunControl control(signals);
  const std::unique_ptr<FrontEnd> frontEnd = openPlainFrontEnd(-1, -1, control);
  const std::unique_ptr<Pauser> pauser = makeSleepingPauser(*frontEnd);
  // Recorded before the pause begins, so no second thread is needed.
  signals.recordTermination(SIGHUP);
  // Half a minute unless the signal cuts it short.
  EXPECT_EQ(testing::terminatingSignalOf([&] { pauser->countedPause(1'000'000); }), SIGHUP);
}

}  // namespace
}  // namespace toolrate
