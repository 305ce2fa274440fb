// Writing every byte: what each answer of write(2) leads to, through a scripted write; and the
// wait for room on a full pipe, which SIGTERM ends and a break only wakes, in child processes
// because a recorded signal stays recorded.
#include "console/input_wait.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "runtime/run_control.h"
#include "runtime/signals.h"

namespace toolrate {
namespace {

// The answers that the scripted write gives, one per call: a count of bytes taken, or -errno.
struct ScriptedWrite {
  // Static, because `write` is handed to `writeAll` as a plain function and has no object to keep
  // state in; each case must therefore reset all three.
  static inline std::vector<ssize_t> answers;
  static inline std::size_t calls = 0;
  static inline std::string taken;

  static ssize_t write(int, const void* bytes, std::size_t size) {
    // A call past the end of the script fails with ENOSPC, so a `writeAll` that asks too often
    // stops instead of looping.
    const ssize_t answer = calls < answers.size() ? answers[calls] : -ENOSPC;
    ++calls;
    if (answer < 0) {
      errno = static_cast<int>(-answer);
      return -1;
    }
    // An answer larger than what is left is cut to `size`, so the append never reads past the
    // caller's bytes.
    const std::size_t count = std::min(size, static_cast<std::size_t>(answer));
    taken.append(static_cast<const char*>(bytes), count);
    return static_cast<ssize_t>(count);
  }
};

// In parts, 3 + 1 + 6 makes the 10 bytes in three calls. The 10 after a 0 or -EPIPE is bait: a
// wrong retry would take it, and both the result and the call count would differ.
TEST(WriteAll, EachAnswerOfTheWrite) {
  struct Case {
    const char* name;
    std::vector<ssize_t> answers;
    bool written;
    std::size_t calls;
  } cases[] = {
      {"all at once", {10}, true, 1},
      {"in parts", {3, 1, 6}, true, 3},
      {"interrupted, then all", {-EINTR, 10}, true, 2},
      {"no progress", {0, 10}, false, 1},
      {"no progress after a part", {4, 0, 10}, false, 2},
      {"a reader that has gone", {-EPIPE, 10}, false, 1},
  };
  // No signal is recorded here, so the EINTR answer is a plain interruption and the write is tried
  // again.
  SignalArrivals signals;
  const RunControl control(signals);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedWrite::answers = c.answers;
    ScriptedWrite::calls = 0;
    ScriptedWrite::taken.clear();
    EXPECT_EQ(writeAll(1, "0123456789", 10, control, ScriptedWrite::write), c.written);
    EXPECT_EQ(ScriptedWrite::calls, c.calls);
    // A failed case may leave a part behind, "0123" for {4, 0, 10}, so only complete writes are
    // compared.
    if (c.written) {
      EXPECT_EQ(ScriptedWrite::taken, "0123456789");
    }
  }
}

class WaitForRoomTest : public ::testing::Test {
 protected:
  // The threadsafe style runs the test binary afresh for each child, instead of continuing in a
  // bare fork.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A non-blocking pipe with no room left in it.
struct FullPipe {
  FullPipe() {
    // Exit code 10 matches no expected code, so a pipe that cannot be made fails the test.
    if (pipe2(ends, O_NONBLOCK) != 0) std::_Exit(10);
    const std::string block(4096, 'x');
    // Being non-blocking, the write returns -1 once the pipe is full, which ends the loop.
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

// The detached thread keeps a reference to `pipe`, which holds because each child leaves through
// `_Exit` without destroying it.
void after(std::chrono::milliseconds delay, void (*action)(FullPipe&), FullPipe& pipe) {
  std::thread([=, &pipe] {
    std::this_thread::sleep_for(delay);
    action(pipe);
  }).detach();
}

TEST_F(WaitForRoomTest, TerminationEndsTheWait) {
  for (int sent : {SIGTERM, SIGHUP}) {
    // Nobody drains this pipe, so only the signal can end the wait; a false from `writeAll`
    // becomes exit code 0. `sentSignal` is static because a lambda passed as a function pointer
    // cannot capture.
    EXPECT_EXIT(
        {
          const RunControl control;
          installSignalHandlers();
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

TEST_F(WaitForRoomTest, ABreakOnlyWakesTheWaitAndRoomEndsIt) {
  // SIGINT comes at 20 ms and room at 100 ms; a break that ended the wait would make `writeAll`
  // return false and the child exit with 1.
  EXPECT_EXIT(
      {
        const RunControl control;
        installSignalHandlers();
        FullPipe pipe;
        after(
            std::chrono::milliseconds(20), [](FullPipe&) { kill(getpid(), SIGINT); }, pipe);
        after(
            std::chrono::milliseconds(100), [](FullPipe& full) { full.makeRoom(); }, pipe);
        std::_Exit(writeAll(pipe.ends[1], "row\r\n", 5, control) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace toolrate
