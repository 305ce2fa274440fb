#include "tones/tone_player.h"

#include "posix/bell_tone_device.h"
#include "tones/timed_tone_device.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/run_ending.h"
#include "support/terminating_signal.h"

namespace toolrate {
namespace {

using namespace std::chrono_literals;

// A clock that moves only when the test says so, and that shows where the player sleeps.
class ManualClock : public ToneClock {
 public:
  Time now() override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void sleepUntil(Time deadline) override {
    std::unique_lock lock(mutex_);
    sleepingUntil_ = deadline;
    changed_.notify_all();
    changed_.wait(lock, [&] { return wakePending_ || now_ >= deadline; });
    wakePending_ = false;
    sleepingUntil_.reset();
  }
  void wake() override {
    std::lock_guard lock(mutex_);
    wakePending_ = true;
    changed_.notify_all();
  }

  void advanceToPeriod(std::int64_t period) { advanceTo(periodsToTime(period)); }
  void advanceTo(Time time) {
    std::lock_guard lock(mutex_);
    now_ = time;
    changed_.notify_all();
  }
  // Waits until the player sleeps with a deadline at or beyond `period`: the player has
  // done everything it does before that period.
  bool playerSleepsPast(std::int64_t period) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 5s, [&] {
      return sleepingUntil_ && *sleepingUntil_ >= periodsToTime(period) && !wakePending_;
    });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  Time now_{0};
  std::optional<Time> sleepingUntil_;
  bool wakePending_ = false;
};

struct DeviceLog {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<ToneEntry> begun;
  std::vector<std::uint32_t> fedPerTone;  // periods handed over, per tone begun
  std::vector<std::string> calls;
  int opened = 0;

  bool waitForTones(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 5s, [&] { return begun.size() >= count; });
  }
};

class LoggingDevice : public ToneDevice {
 public:
  explicit LoggingDevice(DeviceLog& log) : log_(log) {}
  void beginTone(std::uint16_t divisor, std::uint32_t length) override {
    record("begin", [&] {
      log_.begun.push_back({divisor, length});
      log_.fedPerTone.push_back(0);
    });
  }
  void extendTone(std::uint32_t periods) override {
    record("extend", [&] { log_.fedPerTone.back() += periods; });
  }
  void finish() override {
    record("finish", [] {});
  }
  void silence() override {
    record("silence", [] {});
  }

 private:
  template <class Change>
  void record(const char* call, Change&& change) {
    std::lock_guard lock(log_.mutex);
    change();
    if (log_.calls.empty() || log_.calls.back() != call) log_.calls.emplace_back(call);
    log_.changed.notify_all();
  }
  DeviceLog& log_;
};

struct PlayerFixture {
  SignalArrivals signals;
  RunControl control{signals};
  ManualClock* clock = new ManualClock;
  DeviceLog log;
  TonePlayer player{control, std::unique_ptr<ToneClock>(clock), [this] {
                      std::lock_guard lock(log.mutex);
                      ++log.opened;
                      return std::make_unique<LoggingDevice>(log);
                    }};
};

// Holds back whoever waits at it until the test opens it: a sound card that does not answer.
class Gate {
 public:
  void wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [&] { return open_; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// Runs `call` on another thread and says whether it returned within a while.
template <class Call>
bool returnsPromptly(std::future<void>& pending, Call&& call) {
  pending = std::async(std::launch::async, std::forward<Call>(call));
  return pending.wait_for(300ms) == std::future_status::ready;
}

std::optional<std::uint16_t> errorCodeOf(std::int16_t frequency, Extended duration) {
  try {
    toneEntryFor(frequency, duration);
  } catch (const RunEnding& ending) {
    if (ending.kind == RunEnding::Kind::Error) return ending.code;
  }
  return std::nullopt;
}

TEST(ToneArguments, OutOfRangeEndTheRunWithError5) {
  struct Case {
    const char* name;
    std::int16_t frequency;
    Extended duration;
  };
  const Case cases[] = {
      {"frequency 36", 36, 2},
      {"negative frequency", -5, 2},
      {"negative duration", 440, -1},
      {"duration past 2^26", 440, 67108865},
      {"NaN duration", 440, std::numeric_limits<double>::quiet_NaN()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorCodeOf(c.frequency, c.duration), 5) << c.name;
  }
}

TEST(ToneArguments, LengthBeyond32BitsIsAnOverflow) {
  EXPECT_EQ(errorCodeOf(440, 67108864), 6);
  EXPECT_EQ(errorCodeOf(440, 67108863.96875), std::nullopt);  // 2^31 - 1 periods exactly
}

// The player wakes at a period's time and must find that period reached, or it spins.
TEST(TonePlayer, PeriodsAndTimeRoundTrip) {
  for (std::int64_t periods : {0LL, 1LL, 63LL, 64LL, 144LL, 12345LL, 2147483647LL}) {
    const ToneClock::Time time = periodsToTime(periods);
    EXPECT_EQ(periodsIn(time), periods) << periods;
    EXPECT_EQ(periodsIn(time - std::chrono::nanoseconds(1)), std::max<std::int64_t>(0, periods - 1))
        << periods;
  }
}

// The queued entries, against the player: what reaches the device is what was computed.
TEST(TonePlayer, QueuesDivisorAndLengthInPlayerPeriods) {
  struct Case {
    const char* name;
    std::int16_t frequency;
    Extended duration;
    ToneEntry expected;
  };
  const Case cases[] = {
      {"closing tone", 1019, 2, {1170, 64}},
      {"lowest frequency", 37, 1, {32248, 32}},
      {"0.32 periods raised to 1", 440, 0.01, {2711, 1}},
      {"tie 0.5 rounds to 0, raised to 1", 440, 0.5 / 32, {2711, 1}},
      {"tie 2.5 rounds to 2", 440, 2.5 / 32, {2711, 2}},
      {"highest frequency", 32767, 1, {36, 32}},
  };
  for (const Case& c : cases) {
    PlayerFixture f;
    f.player.playTone(c.frequency, c.duration);
    ASSERT_TRUE(f.log.waitForTones(1)) << c.name;
    EXPECT_EQ(f.log.begun[0], c.expected) << c.name;
    f.clock->advanceToPeriod(c.expected.length);
    f.player.waitForTones();
    EXPECT_EQ(f.log.fedPerTone[0], c.expected.length) << c.name;
  }
}

TEST(TonePlayer, ZeroDurationQueuesNothingWhateverTheFrequency) {
  PlayerFixture f;
  f.player.playTone(36, 0);
  f.player.playTone(0, 0);
  f.player.waitForTones();
  EXPECT_EQ(f.log.opened, 0);
  EXPECT_TRUE(f.log.begun.empty());
}

TEST(TonePlayer, BeepIsTheFixedEntry) {
  PlayerFixture f;
  f.player.playBeep();
  ASSERT_TRUE(f.log.waitForTones(1));
  EXPECT_EQ(f.log.begun[0], (ToneEntry{1492, 144}));
}

TEST(TonePlayer, OneSoundingAndTwoWaitingMakeTheNextCallWait) {
  PlayerFixture f;
  for (int i = 0; i < 3; ++i) f.player.playTone(1019, 2);
  ASSERT_TRUE(f.log.waitForTones(1));

  std::future<void> fourth;
  EXPECT_FALSE(returnsPromptly(fourth, [&] { f.player.playTone(440, 1); }));

  f.clock->advanceToPeriod(64);  // the first tone ends: the second leaves the queue
  EXPECT_EQ(fourth.wait_for(5s), std::future_status::ready);
  f.clock->advanceToPeriod(64 * 3 + 32);
  f.player.waitForTones();
  EXPECT_EQ(f.log.begun.size(), 4u);
}

TEST(TonePlayer, ACallWaitingForAPlaceEndsOnATerminatingSignal) {
  PlayerFixture f;
  for (int i = 0; i < 3; ++i) f.player.playTone(1019, 2);
  ASSERT_TRUE(f.log.waitForTones(1));
  f.signals.recordTermination(SIGTERM);
  // The clock stands still, so no place comes free: only the signal ends the wait.
  EXPECT_EQ(testing::terminatingSignalOf([&] { f.player.playTone(440, 1); }), SIGTERM);
}

// A device whose first tone throws what `fail` throws.
class FailingDevice : public ToneDevice {
 public:
  explicit FailingDevice(std::function<void()> fail) : fail_(std::move(fail)) {}
  void beginTone(std::uint16_t, std::uint32_t) override { fail_(); }
  void extendTone(std::uint32_t) override {}
  void finish() override {}
  void silence() override {}

 private:
  std::function<void()> fail_;
};

std::optional<std::uint16_t> runErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const RunEnding& ending) {
    if (ending.kind == RunEnding::Kind::Error) return ending.code;
  }
  return std::nullopt;
}

// A failure on the player's thread, or on the device's own thread beneath it, ends the run
// with its error at the dialogue's next look instead of ending the process; the tones end
// with it, so that nothing waits for them.
TEST(TonePlayer, AFailureOnAToneThreadEndsTheRunWithItsError) {
  const std::function<void()> outOfMemory = [] { throw std::bad_alloc(); };
  const std::function<void()> libraryError = [] { throw std::runtime_error("sound card"); };
  const struct {
    const char* name;
    std::function<void()> fail;
    bool onTheDevicesThread;
    std::uint16_t code;
  } cases[] = {
      {"out of memory", outOfMemory, false, 7},
      {"a library's error", libraryError, false, 51},
      {"out of memory on the device's thread", outOfMemory, true, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SignalArrivals signals;
    RunControl control{signals};
    TonePlayer::DeviceOpener failing = [&] { return std::make_unique<FailingDevice>(c.fail); };
    TonePlayer::DeviceOpener opener = failing;
    if (c.onTheDevicesThread) {
      opener = [&] { return openWithTimeLimit(failing, failing, 5s); };
    }
    TonePlayer player{control, std::make_unique<ManualClock>(), opener};
    player.playBeep();
    for (int look = 0; look < 500 && signals.threadFailure() == 0; ++look) {
      std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(runErrorOf([&] { control.checkTermination(); }), c.code);
    EXPECT_EQ(runErrorOf([&] { player.playBeep(); }), c.code);
    std::future<void> waiting;
    EXPECT_TRUE(returnsPromptly(waiting, [&] { player.waitForTones(); }));
  }
}

TEST(TonePlayer, WaitForTonesReturnsOnlyAfterTheLastTonesFullLength) {
  PlayerFixture f;
  f.player.playTone(1019, 2);
  f.player.playTone(37, 1);
  ASSERT_TRUE(f.log.waitForTones(1));
  std::future<void> waiting;
  EXPECT_FALSE(returnsPromptly(waiting, [&] { f.player.waitForTones(); }));

  f.clock->advanceToPeriod(64 + 31);  // one period short of the end of the second tone
  ASSERT_TRUE(f.clock->playerSleepsPast(64 + 32));
  EXPECT_EQ(waiting.wait_for(0s), std::future_status::timeout);

  f.clock->advanceToPeriod(64 + 32);
  EXPECT_EQ(waiting.wait_for(5s), std::future_status::ready);
  std::lock_guard lock(f.log.mutex);
  EXPECT_EQ(f.log.calls,
            (std::vector<std::string>{"begin", "extend", "begin", "extend", "finish"}));
}

// Tones follow one another on the timeline: the second starts exactly where the first ends,
// however late the player woke up.
TEST(TonePlayer, TonesFollowBackToBackWithoutGaps) {
  PlayerFixture f;
  f.player.playTone(1019, 2);
  f.player.playTone(37, 1);
  ASSERT_TRUE(f.log.waitForTones(1));
  f.clock->advanceToPeriod(64 + 20);  // the player wakes late, well into the second tone
  ASSERT_TRUE(f.log.waitForTones(2));
  ASSERT_TRUE(f.clock->playerSleepsPast(64 + 32));
  {
    std::lock_guard lock(f.log.mutex);
    EXPECT_EQ(f.log.fedPerTone, (std::vector<std::uint32_t>{64, 32}));
  }
  f.clock->advanceToPeriod(64 + 32);
  f.player.waitForTones();
}

TEST(TonePlayer, ZeroDurationStopsTheSoundingToneAndHoldsTheWaitingOnes) {
  PlayerFixture f;
  f.player.playTone(1000, 100);
  f.player.playTone(2000, 1);
  ASSERT_TRUE(f.log.waitForTones(1));
  f.player.playTone(440, 0);
  f.player.waitForTones();  // idle at once, with no time passing
  {
    std::lock_guard lock(f.log.mutex);
    EXPECT_EQ(f.log.calls.back(), "silence");
    EXPECT_EQ(f.log.begun.size(), 1u);
  }

  f.player.playTone(3000, 1);  // the held tone sounds first
  ASSERT_TRUE(f.log.waitForTones(2));
  f.clock->advanceToPeriod(64);
  f.player.waitForTones();
  ASSERT_EQ(f.log.begun.size(), 3u);
  EXPECT_EQ(f.log.begun[1].divisor, 1193182 / 2000);
  EXPECT_EQ(f.log.begun[2].divisor, 1193182 / 3000);
}

TEST(TonePlayer, DeviceOpensOnceWhenTheFirstToneIsQueued) {
  PlayerFixture f;
  EXPECT_EQ(f.log.opened, 0);
  for (std::size_t beep = 1; beep <= 2; ++beep) {
    f.player.playBeep();
    ASSERT_TRUE(f.log.waitForTones(beep));
    f.clock->advanceToPeriod(static_cast<std::int64_t>(144 * beep));
    f.player.waitForTones();
  }
  EXPECT_EQ(f.log.opened, 1);
  EXPECT_EQ(f.log.begun.size(), 2u);
}

// The card hangs in its opening: the wait ends when the queued tones would have sounded in
// full, and the margin and the time the opener may take to give the card up have passed, on
// the clock.
TEST(TonePlayer, WaitForTonesEndsAfterTheQueuedLengthAndMarginWhenTheDeviceHangs) {
  for (const std::chrono::milliseconds allowance : {0ms, 1000ms}) {
    SCOPED_TRACE(::testing::Message() << "opener's allowance " << allowance.count() << " ms");
    Gate card;
    DeviceLog log;
    auto* clock = new ManualClock;
    SignalArrivals signals;
    RunControl control(signals);
    TonePlayer player(
        control, std::unique_ptr<ToneClock>(clock),
        [&] {
          card.wait();
          return std::make_unique<LoggingDevice>(log);
        },
        allowance);
    player.playTone(1019, 2);
    player.playTone(37, 1);
    const ToneClock::Time end = periodsToTime(64 + 32) + TonePlayer::kWaitMargin + allowance;

    std::future<void> waiting;
    EXPECT_FALSE(returnsPromptly(waiting, [&] { player.waitForTones(); }));
    clock->advanceTo(end - std::chrono::nanoseconds(1));
    EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
    clock->advanceTo(end);
    EXPECT_EQ(waiting.wait_for(5s), std::future_status::ready);
    card.open();
  }
}

TEST(TonePlayer, WaitForTonesGivesUpAtOnceWhenTheRunIsEndedFromOutside) {
  PlayerFixture f;
  f.player.playTone(1000, 100);
  ASSERT_TRUE(f.log.waitForTones(1));
  std::future<void> waiting;
  EXPECT_FALSE(returnsPromptly(waiting, [&] { f.player.waitForTones(); }));
  f.control.beginEndOfRun();             // as the end of the run waits for its tones
  f.signals.recordTermination(SIGTERM);  // with no time passing on the clock
  EXPECT_EQ(waiting.wait_for(5s), std::future_status::ready);
}

// With no sound card each tone rings the display's bell as it begins; the stand-in writes
// nothing itself.
TEST(TonePlayer, BellStandInRingsTheDisplaysBellAsEachToneBegins) {
  std::mutex mutex;
  std::condition_variable rang;
  int rings = 0;
  const auto ringsReach = [&](int count) {
    std::unique_lock lock(mutex);
    return rang.wait_for(lock, 5s, [&] { return rings >= count; });
  };
  const auto ringsSoFar = [&] {
    std::lock_guard lock(mutex);
    return rings;
  };
  auto* clock = new ManualClock;
  SignalArrivals signals;
  RunControl control(signals);
  TonePlayer player(control, std::unique_ptr<ToneClock>(clock), [&] {
    return makeBellToneDevice([&] {
      std::lock_guard lock(mutex);
      ++rings;
      rang.notify_all();
    });
  });
  player.playBeep();
  player.playTone(1019, 2);
  ASSERT_TRUE(ringsReach(1));
  clock->advanceToPeriod(143);
  ASSERT_TRUE(clock->playerSleepsPast(144));  // the beep's last period: no second bell yet
  EXPECT_EQ(ringsSoFar(), 1);
  clock->advanceToPeriod(144);
  EXPECT_TRUE(ringsReach(2));
  clock->advanceToPeriod(144 + 64);
  player.waitForTones();
  EXPECT_EQ(ringsSoFar(), 2);
}

TEST(TonePlayer, ClosingWhileAToneSoundsSilencesIt) {
  DeviceLog log;
  SignalArrivals signals;
  RunControl control(signals);
  {
    TonePlayer player(control, std::make_unique<ManualClock>(),
                      [&] { return std::make_unique<LoggingDevice>(log); });
    player.playTone(1000, 1000);
    ASSERT_TRUE(log.waitForTones(1));
  }
  EXPECT_EQ(log.calls.back(), "silence");
}

}  // namespace
}  // namespace toolrate
