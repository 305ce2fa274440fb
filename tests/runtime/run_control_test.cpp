// The run's control on an arrivals word of its own: breaks typed and signalled, termination
// and the end-of-run latch, and the wake pipe that each record writes.
#include "runtime/run_control.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <optional>

#include "support/terminating_signal.h"

namespace toolrate {
namespace {

std::optional<int> terminationOf(const RunControl& control) {
  return testing::terminatingSignalOf([&] { control.checkTermination(); });
}

TEST(RunControl, EachBreakIsTakenOnceHoweverItArrived) {
  const struct {
    const char* name;
    bool typed;
    bool signalled;
  } cases[] = {{"typed", true, false}, {"signalled", false, true}, {"both at once", true, true}};
  for (const auto& c : cases) {
    SignalArrivals signals;
    RunControl control(signals);
    if (c.typed) control.requestBreak();
    if (c.signalled) signals.recordBreak();
    EXPECT_TRUE(control.breakPending()) << c.name;
    EXPECT_EQ(terminationOf(control), std::nullopt) << c.name << ": a break is no termination";
    EXPECT_TRUE(control.takeBreak()) << c.name;
    EXPECT_FALSE(control.breakPending()) << c.name;
    EXPECT_FALSE(control.takeBreak()) << c.name << ": one break, taken twice";
  }
}

TEST(RunControl, ATypedBreakStaysWithItsRun) {
  SignalArrivals signals;
  {
    RunControl first(signals);
    first.requestBreak();
  }
  EXPECT_FALSE(RunControl(signals).breakPending());
}

TEST(RunControl, TheFirstTerminatingSignalEndsTheRunAtEveryCheck) {
  SignalArrivals signals;
  RunControl control(signals);
  EXPECT_EQ(terminationOf(control), std::nullopt);
  signals.recordTermination(SIGHUP);
  signals.recordTermination(SIGTERM);
  EXPECT_EQ(terminationOf(control), SIGHUP);
  EXPECT_EQ(terminationOf(control), SIGHUP) << "a termination is not taken by a check";
  EXPECT_FALSE(control.breakPending());
}

TEST(RunControl, NoTerminationOnceTheEndOfTheRunHasBegun) {
  SignalArrivals signals;
  RunControl control(signals);
  signals.recordTermination(SIGTERM);
  control.beginEndOfRun();
  EXPECT_EQ(terminationOf(control), std::nullopt);
}

TEST(SignalArrivals, EachRecordWakesThroughThePipe) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
  SignalArrivals signals;
  signals.wakeThrough(ends[0], ends[1]);
  RunControl control(signals);
  EXPECT_EQ(control.wakeFd(), ends[0]);
  signals.recordBreak();
  signals.recordTermination(SIGTERM);
  signals.recordResize();
  char bytes[8];
  EXPECT_EQ(read(ends[0], bytes, sizeof bytes), 3);
  close(ends[0]);
  close(ends[1]);
}

}  // namespace
}  // namespace toolrate
