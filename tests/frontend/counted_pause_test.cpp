// The counted pause: 30 microseconds a count on the platform's clock, in rests of the run's
// keys that a signal may cut short; and on a real face, slept rather than counted out.
#include "frontend/counted_pause.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <vector>

#include "posix/plain_face.h"
#include "support/scripted_keys.h"
#include "support/terminating_signal.h"

namespace toolrate {
namespace {

using namespace std::chrono_literals;

// A keyboard whose rests move a clock on: by what was asked, or by `wokenAfter` when
// something cuts each rest short then.
class ClockedRests : public testing::ScriptedKeys {
 public:
  ClockedRests(RunControl& control, std::chrono::nanoseconds& now)
      : ScriptedKeys(control), now_(now) {}
  void awaitRest(std::chrono::milliseconds most) override {
    rests.push_back(most);
    now_ += wokenAfter > 0ns ? std::min<std::chrono::nanoseconds>(wokenAfter, most) : most;
  }
  std::vector<std::chrono::milliseconds> rests;
  std::chrono::nanoseconds wokenAfter{0};

 private:
  std::chrono::nanoseconds& now_;
};

struct PauseFixture {
  std::chrono::nanoseconds now{5s};  // the clock's start is its own
  SignalArrivals signals;
  RunControl control{signals};
  ClockedRests keys{control, now};
  testing::BlankDisplay display;
  RunKeys run{keys, display, control};
  std::unique_ptr<Pauser> pauser = makeCountedPauser(run, [this] { return now; });
};

TEST(CountedPause, RestsThirtyMicrosecondsACountRoundedUpToWholeMilliseconds) {
  const struct Case {
    const char* name;
    std::uint32_t count;
    std::chrono::nanoseconds wokenAfter;
    std::vector<std::chrono::milliseconds> rests;
  } cases[] = {
      {"the closing screen's", 10000, 0ns, {300ms}},
      {"an information page's", 450000, 0ns, {13500ms}},
      {"a count, never a rest of nothing", 1, 0ns, {1ms}},
      {"none", 0, 0ns, {}},
      {"woken: what is left, no more", 10000, 100ms, {300ms, 200ms, 100ms}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PauseFixture f;
    f.keys.wokenAfter = c.wokenAfter;
    const std::chrono::nanoseconds start = f.now;
    f.pauser->countedPause(c.count);
    EXPECT_EQ(f.keys.rests, c.rests);
    EXPECT_GE(f.now - start, c.count * 30us);
  }
}

TEST(CountedPause, ATerminatingSignalEndsThePause) {
  PauseFixture f;
  f.signals.recordTermination(SIGHUP);
  EXPECT_EQ(testing::terminatingSignalOf([&] { f.pauser->countedPause(1'000'000); }), SIGHUP);
  EXPECT_TRUE(f.keys.rests.empty());
}

std::chrono::nanoseconds threadCpuTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The closing screen's pause on a real face and clock: slept rather than counted out, so the
// processor is free meanwhile.
TEST(CountedPause, OnARealFaceItSleepsWithoutSpinning) {
  SignalArrivals signals;
  RunControl control{signals};
  const std::unique_ptr<Face> face = openPlainFace(-1, -1, control);
  RunKeys run(*face, *face, control);
  const std::unique_ptr<Pauser> pauser =
      makeCountedPauser(run, [] { return std::chrono::steady_clock::now().time_since_epoch(); });
  const auto wallStart = std::chrono::steady_clock::now();
  const auto cpuStart = threadCpuTime();
  pauser->countedPause(10000);
  const auto cpu = threadCpuTime() - cpuStart;
  const auto wall = std::chrono::steady_clock::now() - wallStart;

  EXPECT_GE(wall, 300ms);
  EXPECT_LT(cpu, 100ms) << "the pause kept the processor busy";
}

}  // namespace
}  // namespace toolrate
