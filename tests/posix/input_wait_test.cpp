// Writing every byte: what each answer of write(2) leads to, through a scripted write; the
// wait for room on a full pipe, which SIGTERM ends and a break only wakes; and the waits'
// signals and failures: with the real handlers in child processes, because a recorded signal
// stays recorded.
#include "posix/input_wait.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "posix/signals.h"
#include "runtime/run_control.h"
#include "runtime/run_ending.h"

namespace toolrate {
namespace {

// The answers that the scripted write gives, one per call: a count of bytes taken, or -errno.
struct ScriptedWrite {
  static inline std::vector<ssize_t> answers;
  static inline std::size_t calls = 0;
  static inline std::string taken;

  static ssize_t write(int, const void* bytes, std::size_t size) {
    const ssize_t answer = calls < answers.size() ? answers[calls] : -ENOSPC;
    ++calls;
    if (answer < 0) {
      errno = static_cast<int>(-answer);
      return -1;
    }
    const std::size_t count = std::min(size, static_cast<std::size_t>(answer));
    taken.append(static_cast<const char*>(bytes), count);
    return static_cast<ssize_t>(count);
  }
};

TEST(WriteAll, EachAnswerOfTheWrite) {
  // `arrived`: a signal recorded before the write, a terminating one or (as -n) a break signal.
  struct Case {
    const char* name;
    std::vector<ssize_t> answers;
    int arrived;
    bool written;
    int error;
    std::size_t calls;
  } cases[] = {
      {"all at once", {10}, 0, true, 0, 1},
      {"in parts", {3, 1, 6}, 0, true, 0, 3},
      {"interrupted, then all", {-EINTR, 10}, 0, true, 0, 2},
      {"no progress", {0, 10}, 0, false, EIO, 1},
      {"no progress after a part", {4, 0, 10}, 0, false, EIO, 2},
      {"a reader that has gone", {-EPIPE, 10}, 0, false, EPIPE, 1},
      {"a full disk", {-ENOSPC}, 0, false, ENOSPC, 1},
      {"nothing once SIGTERM came", {10}, SIGTERM, false, 0, 0},
      {"nothing once a break signal came", {10}, -SIGINT, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SignalArrivals signals;
    const RunControl control(signals);
    if (c.arrived > 0) signals.recordTermination(c.arrived);
    if (c.arrived < 0) signals.recordBreak(-c.arrived);
    ScriptedWrite::answers = c.answers;
    ScriptedWrite::calls = 0;
    ScriptedWrite::taken.clear();
    const WriteResult result = writeAll(1, "0123456789", 10, control, ScriptedWrite::write);
    EXPECT_EQ(result.written, c.written);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(ScriptedWrite::calls, c.calls);
    if (c.written) {
      EXPECT_EQ(ScriptedWrite::taken, "0123456789");
    }
  }
}

class WaitForRoomTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A non-blocking pipe with no room left in it.
struct FullPipe {
  FullPipe() {
    if (pipe2(ends, O_NONBLOCK) != 0) std::_Exit(10);
    const std::string block(4096, 'x');
    while (write(ends[1], block.data(), block.size()) > 0) {
    }
  }
  void makeRoom() {
    char bytes[65536];
    while (read(ends[0], bytes, sizeof bytes) > 0) {
    }
  }
  int ends[2];
};

void after(std::chrono::milliseconds delay, void (*action)(FullPipe&), FullPipe& pipe) {
  std::thread([=, &pipe] {
    std::this_thread::sleep_for(delay);
    action(pipe);
  }).detach();
}

// Every signal that ends the run ends a write that waits for room: polled for on a
// non-blocking descriptor, or blocked in write(2) itself on a blocking one.
TEST_F(WaitForRoomTest, AnEndingSignalEndsTheWait) {
  for (bool blocking : {false, true}) {
    for (int sent : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGALRM}) {
      EXPECT_EXIT(
          {
            const RunControl control(processSignalArrivals());
            installSignalHandlers();
            static int sentSignal;
            sentSignal = sent;
            FullPipe pipe;
            if (blocking) fcntl(pipe.ends[1], F_SETFL, 0);
            after(
                std::chrono::milliseconds(50), [](FullPipe&) { kill(getpid(), sentSignal); }, pipe);
            std::_Exit(writeAll(pipe.ends[1], "row\r\n", 5, control) ? 1 : 0);
          },
          ::testing::ExitedWithCode(0), "")
          << "signal " << sent << (blocking ? ", blocked in write" : ", polling");
    }
  }
}

// The end of the run has begun, as when it writes its last rows: a terminating signal still
// ends the wait for room.
TEST_F(WaitForRoomTest, TerminationEndsTheWaitOnceTheEndOfTheRunHasBegun) {
  for (int sent : {SIGTERM, SIGHUP}) {
    EXPECT_EXIT(
        {
          RunControl control(processSignalArrivals());
          installSignalHandlers();
          control.beginEndOfRun();
          static int sentSignal;
          sentSignal = sent;
          FullPipe pipe;
          after(
              std::chrono::milliseconds(50), [](FullPipe&) { kill(getpid(), sentSignal); }, pipe);
          std::_Exit(writeAll(pipe.ends[1], "row\r\n", 5, control) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "")
        << "signal " << sent;
  }
}

// The bell's one byte is dropped where there is no room, even on a descriptor that would block.
TEST_F(WaitForRoomTest, ABellByteIsNeverWaitedFor) {
  EXPECT_EXIT(
      {
        FullPipe pipe;
        fcntl(pipe.ends[1], F_SETFL, 0);
        alarm(5);  // a write that waits ends the process by the alarm's default action
        writeByte(pipe.ends[1], '\a');
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(WaitForRoomTest, AResizeOnlyWakesTheWaitAndRoomEndsIt) {
  EXPECT_EXIT(
      {
        const RunControl control(processSignalArrivals());
        installSignalHandlers();
        FullPipe pipe;
        after(
            std::chrono::milliseconds(20), [](FullPipe&) { kill(getpid(), SIGWINCH); }, pipe);
        after(
            std::chrono::milliseconds(100), [](FullPipe& full) { full.makeRoom(); }, pipe);
        std::_Exit(writeAll(pipe.ends[1], "row\r\n", 5, control) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A signal that arrives after the run looked at its control and before it waits, where a
// byte written for it may never reach a pipe: the wait returns at once, woken, and the next
// one waits again.
TEST(InputWait, ASignalBetweenTheLookAndTheWaitIsNotMissed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int sent : {SIGTERM, SIGINT, SIGWINCH}) {
    EXPECT_EXIT(
        {
          RunControl control(processSignalArrivals());
          installSignalHandlers();
          int idle[2];
          if (pipe(idle) != 0) std::_Exit(10);
          raise(sent);  // the look is over: this one comes just before the wait
          if (waitForInput(idle[0], 5000) != InputWait::Woken) std::_Exit(1);
          if (waitForInput(idle[0], 10) != InputWait::TimedOut) std::_Exit(2);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "")
        << "signal " << sent;
  }
}

// The system call that thread `tid` of this process is blocked in, -1 when it runs.
long blockedIn(pid_t tid) {
  std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
  long number = -1;
  return file >> number ? number : -1;
}

// An arrival recorded on another thread while the dialogue's thread is already in its wait:
// a signal that lands on a helper thread (as one may before the helper holds the run's
// signals), or a helper thread's failure. The wait ends; before, it slept on.
TEST(InputWait, AnArrivalOnAnotherThreadEndsAWaitInProgress) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int sent : {SIGTERM, SIGINT, SIGWINCH, 0}) {
    EXPECT_EXIT(
        {
          RunControl control(processSignalArrivals());
          installSignalHandlers();
          int idle[2];
          if (pipe(idle) != 0) std::_Exit(10);
          const pid_t dialogue = gettid();
          std::atomic<bool> returned{false};
          std::thread helper([&] {
            while (blockedIn(dialogue) != SYS_ppoll) std::this_thread::yield();
            if (sent != 0) {
              pthread_kill(pthread_self(), sent);
            } else {
              processSignalArrivals().recordThreadFailure(7);
            }
            // Only a failing run waits this out.
            for (int tries = 0; tries < 1000 && !returned; ++tries) {
              std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (!returned) std::_Exit(3);
          });
          const InputWait result = waitForInput(idle[0], -1);
          returned = true;
          helper.join();
          std::_Exit(result == InputWait::Woken ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "signal " << sent;
  }
}

// A poll that fails (here: more descriptors than the process may have) ends the run with
// error 51 in the system's words, rather than the wait returning at once for ever.
TEST(InputWait, AFailedWaitEndsTheRunWithError51) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int idle[2];
        if (pipe(idle) != 0) std::_Exit(10);
        const rlimit none{};
        if (setrlimit(RLIMIT_NOFILE, &none) != 0) std::_Exit(11);
        alarm(5);  // a wait that spins or blocks ends the process by the alarm's default
        try {
          waitForInput(idle[0], -1);
        } catch (const RunEnding& ending) {
          std::_Exit(ending.code == 51 && ending.systemText == std::strerror(EINVAL) ? 0 : 2);
        }
        std::_Exit(1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace toolrate
