// The run's control on an arrivals word of its own: breaks typed and signalled, termination
// and the end-of-run latch, resizes and continues, and the waker that each record wakes.
#include "runtime/run_control.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <optional>

#include "runtime/run_ending.h"
#include "support/terminating_signal.h"

namespace toolrate {
namespace {

// The signal that checkTermination ends the run with, or nothing if no termination is due.
std::optional<int> terminationOf(const RunControl& control) {
  return testing::terminatingSignalOf([&] { control.checkTermination(); });
}

// A typed break goes through the control and a signalled one through the arrivals, yet one
// takeBreak clears both: arriving together, they count as a single break.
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
    // breakPending only looks; the break is still there for takeBreak below.
    EXPECT_TRUE(control.breakPending()) << c.name;
    EXPECT_EQ(terminationOf(control), std::nullopt) << c.name << ": a break is no termination";
    EXPECT_TRUE(control.takeBreak()) << c.name;
    EXPECT_FALSE(control.breakPending()) << c.name;
    EXPECT_FALSE(control.takeBreak()) << c.name << ": one break, taken twice";
  }
}

// A signal that ends the run cuts a call short: a terminating one, or a break signal until
// its break is taken; a typed break never does (the key reader takes it at a question).
TEST(RunControl, AnEndingSignalInterruptsUntilTheEndOfTheRunBegins) {
  // pending is expected both of endingSignalPending and of checkInterruption throwing.
  // breakStatusSignal is the signal that breakSignal names, 0 for a typed break or a termination.
  const struct {
    const char* name;
    int terminating;
    int breakSignal;
    bool typed;
    bool pending;
    int breakStatusSignal;
  } cases[] = {
      {"nothing", 0, 0, false, false, 0},         {"SIGTERM", SIGTERM, 0, false, true, 0},
      {"SIGINT", 0, SIGINT, false, true, SIGINT}, {"SIGQUIT", 0, SIGQUIT, false, true, SIGQUIT},
      {"the break key", 0, 0, true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SignalArrivals signals;
    RunControl control(signals);
    // A 0 in the row means that no such signal is recorded.
    if (c.terminating) signals.recordTermination(c.terminating);
    if (c.breakSignal) signals.recordBreak(c.breakSignal);
    if (c.typed) control.requestBreak();
    EXPECT_EQ(control.endingSignalPending(), c.pending);
    EXPECT_EQ(control.breakSignal(), c.breakStatusSignal);
    bool interrupted = false;
    try {
      control.checkInterruption();
    } catch (const RunEnding&) {
      interrupted = true;
    }
    EXPECT_EQ(interrupted, c.pending);
    // Taking the break clears the request but not the signal's number, which is still needed for
    // the status.
    control.takeBreak();
    EXPECT_EQ(control.breakSignal(), c.breakStatusSignal) << "kept for the status";
    // takeBreak does not remove a termination, so in the SIGTERM row it is this latch alone that
    // keeps the next check from throwing.
    control.beginEndOfRun();
    EXPECT_NO_THROW(control.checkInterruption());
  }
}

// Both controls share one arrivals object. A typed break is kept in the control that received it,
// so it goes when that control does and the next run starts without it.
TEST(RunControl, ATypedBreakStaysWithItsRun) {
  SignalArrivals signals;
  {
    RunControl first(signals);
    first.requestBreak();
  }
  EXPECT_FALSE(RunControl(signals).breakPending());
}

// SIGHUP is recorded first and SIGTERM does not replace it. Unlike a break, a termination stays
// after a check, so each later check ends the run again.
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
  // The signal arrives before the end of the run begins, and the latch still holds it back. Only
  // the throwing check is silenced: the signal itself stays readable.
  signals.recordTermination(SIGTERM);
  control.beginEndOfRun();
  EXPECT_EQ(terminationOf(control), std::nullopt);
  EXPECT_EQ(control.terminatingSignal(), SIGTERM) << "the end's own waits still give up on it";
  EXPECT_TRUE(control.terminationPending());
}

// Resizes and continues are flags, not counts, and each has its own: taking or recording one must
// neither set nor clear the other.
TEST(RunControl, ResizesAndContinuesAreTakenOnceEachAndApart) {
  SignalArrivals signals;
  RunControl control(signals);
  EXPECT_FALSE(control.takeResize());
  EXPECT_FALSE(control.takeContinue());
  signals.recordResize();
  signals.recordResize();
  EXPECT_FALSE(control.takeContinue()) << "a resize is no continue";
  EXPECT_TRUE(control.takeResize());
  EXPECT_FALSE(control.takeResize()) << "two resizes before a look are one";
  signals.recordContinue();
  EXPECT_FALSE(control.takeResize()) << "a continue is no resize";
  EXPECT_TRUE(control.takeContinue());
  EXPECT_FALSE(control.takeContinue());
  EXPECT_FALSE(control.breakPending());
  EXPECT_FALSE(control.terminationPending());
}

TEST(SignalArrivals, EachRecordWakesTheWaker) {
  // Declared before the arrivals that point to it, so it is destroyed after them.
  struct CountingWaker : Waker {
    void wake() noexcept override { ++wakes; }
    int wakes = 0;
  } waker;
  SignalArrivals signals;
  signals.recordBreak();  // before there is a waker: nothing to wake
  signals.wakeThrough(&waker);
  signals.recordBreak();
  signals.recordTermination(SIGTERM);
  signals.recordResize();
  signals.recordContinue();
  // Five records were made, but the first came before wakeThrough, which does not make up for
  // earlier ones.
  EXPECT_EQ(waker.wakes, 4);
}

}  // namespace
}  // namespace toolrate
