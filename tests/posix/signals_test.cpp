// Signals: what each one records for the run, that the key wait is woken, and that a crash
// runs the terminal's restore before the process dies. Each case runs in a fresh child
// process, so that the handlers and what they record stay out of this one.
#include "posix/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "runtime/run_control.h"
#include "runtime/run_ending.h"

namespace toolrate {
namespace {

class SignalsTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Whether a wait of the run's would return at once, woken; it takes the wake.
bool waitWoken() {
  bool woken = false;
  pollWakeable(nullptr, 0, 0, woken);
  return woken;
}

// Exit statuses of the child: 0 when every check held, else the number of the failed one.
[[noreturn]] void finish(int failedCheck) {
  std::_Exit(failedCheck);
}

TEST_F(SignalsTest, BreakSignalsOnlyAskForABreakAndWake) {
  EXPECT_EXIT(
      {
        RunControl control(processSignalArrivals());
        installSignalHandlers();
        for (int signal : {SIGINT, SIGQUIT}) {
          raise(signal);
          if (!control.takeBreak()) finish(1);
          if (!waitWoken()) finish(2);
          control.checkTermination();  // a break is no termination: must not throw
          if (control.takeBreak()) finish(3);
        }
        finish(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(SignalsTest, TerminationEndsTheRunAtTheNextCheck) {
  for (int sent : {SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          RunControl control(processSignalArrivals());
          installSignalHandlers();
          raise(sent);
          if (!waitWoken()) finish(1);
          try {
            control.checkTermination();
          } catch (const RunEnding& ending) {
            finish(ending.kind == RunEnding::Kind::Signal && ending.signal == sent ? 0 : 2);
          }
          finish(3);
        },
        ::testing::ExitedWithCode(0), "")
        << "signal " << sent;
  }
}

// Another process's SIGPIPE ends the run; the one the kernel sends for a write of this
// process to a pipe without a reader, or one the process raises itself, leaves the write to
// fail with EPIPE.
TEST_F(SignalsTest, SigpipeEndsTheRunOnlyWhenAnotherProcessSentIt) {
  const struct Case {
    const char* name;
    void (*send)();
    int terminating;
  } cases[] = {
      {"a write to a pipe without a reader",
       [] {
         int ends[2];
         if (pipe(ends) != 0) finish(10);
         close(ends[0]);
         if (write(ends[1], "x", 1) != -1 || errno != EPIPE) finish(11);
         close(ends[1]);
       },
       0},
      {"raised by the process itself", [] { raise(SIGPIPE); }, 0},
      {"sent by another process",
       [] {
         const pid_t parent = getpid();
         const pid_t sender = fork();
         if (sender == 0) _exit(kill(parent, SIGPIPE) == 0 ? 0 : 1);
         int status = 0;
         while (waitpid(sender, &status, 0) < 0 && errno == EINTR) {
         }
         if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) finish(12);
       },
       SIGPIPE},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          RunControl control(processSignalArrivals());
          installSignalHandlers();
          c.send();
          if (control.terminatingSignal() != c.terminating) finish(1);
          if (waitWoken() != (c.terminating != 0)) finish(2);
          finish(0);
        },
        ::testing::ExitedWithCode(0), "")
        << c.name;
  }
}

TEST_F(SignalsTest, TerminationIsIgnoredOnceTheEndOfRunHasBegun) {
  EXPECT_EXIT(
      {
        RunControl control(processSignalArrivals());
        installSignalHandlers();
        control.beginEndOfRun();
        raise(SIGTERM);
        control.checkTermination();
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
        RunControl control(processSignalArrivals());
        installSignalHandlers();
        blockAsyncSignalsInThisThread();
        raise(SIGINT);  // stays pending in this thread
        if (control.breakPending()) finish(1);
        finish(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace toolrate
