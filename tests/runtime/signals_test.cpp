// Signals: what each one records, that the key wait is woken, and that a crash runs the
// terminal's restore before the process dies. Each case runs in a fresh child process,
// because a recorded signal stays recorded for the rest of a run.
#include "runtime/signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>

#include "runtime/run_ending.h"

namespace toolrate {
namespace {

class SignalsTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

bool wakeFdReadable() {
  pollfd wake{signalWakeFd(), POLLIN, 0};
  return poll(&wake, 1, 0) == 1;
}

// Exit statuses of the child: 0 when every check held, else the number of the failed one.
[[noreturn]] void finish(int failedCheck) {
  std::_Exit(failedCheck);
}

TEST_F(SignalsTest, BreakSignalsOnlySetTheFlagAndWake) {
  EXPECT_EXIT(
      {
        installSignalHandlers();
        for (int signal : {SIGINT, SIGQUIT}) {
          breakRequested = false;
          raise(signal);
          if (!breakRequested) finish(1);
          if (!wakeFdReadable()) finish(2);
          checkTerminationSignal();  // a break is no termination: must not throw
        }
        finish(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(SignalsTest, TerminationEndsTheRunAtTheNextCheck) {
  for (int sent : {SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          installSignalHandlers();
          raise(sent);
          if (!wakeFdReadable()) finish(1);
          try {
            checkTerminationSignal();
          } catch (const RunEnding& ending) {
            finish(ending.kind == RunEnding::Kind::Signal && ending.signal == sent ? 0 : 2);
          }
          finish(3);
        },
        ::testing::ExitedWithCode(0), "")
        << "signal " << sent;
  }
}

TEST_F(SignalsTest, TerminationIsIgnoredOnceTheEndOfRunHasBegun) {
  EXPECT_EXIT(
      {
        installSignalHandlers();
        beginEndOfRun();
        raise(SIGTERM);
        checkTerminationSignal();
        finish(0);
      },
      ::testing::ExitedWithCode(0), "");
}

void restoreForTest() {
  const char text[] = "terminal restored\n";
  [[maybe_unused]] ssize_t ignored = write(2, text, sizeof text - 1);
}

TEST_F(SignalsTest, CrashRestoresTheTerminalAndDiesOfTheSignal) {
  for (int crash : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
    EXPECT_EXIT(
        {
          installSignalHandlers();
          setCrashRestore(restoreForTest);
          raise(crash);
          finish(1);
        },
        ::testing::KilledBySignal(crash), "terminal restored")
        << "signal " << crash;
  }
}

// With a limit far beyond any stack; the frame's bytes are used after the call, so that no
// compiler turns the recursion into a loop.
[[gnu::noinline]] int recurseTo(int limit, int depth = 0) {
  if (depth == limit) return 0;
  volatile char frame[1024];
  frame[depth % sizeof frame] = static_cast<char>(depth);
  return recurseTo(limit, depth + 1) + frame[depth % sizeof frame];
}

TEST_F(SignalsTest, StackOverflowStillRestoresTheTerminal) {
  EXPECT_EXIT(
      {
        installSignalHandlers();
        setCrashRestore(restoreForTest);
        finish(recurseTo(std::numeric_limits<int>::max()));
      },
      ::testing::KilledBySignal(SIGSEGV), "terminal restored");
}

TEST_F(SignalsTest, BlockedThreadLeavesSignalsToTheOthers) {
  EXPECT_EXIT(
      {
        installSignalHandlers();
        blockAsyncSignalsInThisThread();
        breakRequested = false;
        raise(SIGINT);  // stays pending in this thread
        if (breakRequested) finish(1);
        finish(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace toolrate
