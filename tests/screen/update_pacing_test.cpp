#include "screen/update_pacing.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/front_end.h"

namespace toolrate {
namespace {

using namespace std::chrono_literals;
using Clock = UpdatePacing::Clock;

TEST(UpdatePacing, OutputThatDoesNotWaitIsSentOnceAFrame) {
  const Clock::time_point start{};
  struct Case {
    const char* name;
    std::vector<Clock::duration> changes;  // after start, in order
    std::vector<bool> sent;                // whether each change is sent at once
  };
  const Case cases[] = {
      {"changes within a frame wait", {0ms, 1ms, 16ms}, {false, false, false}},
      {"the change a frame after the first unseen one is sent",
       {0ms, 5ms, 17ms},
       {false, false, true}},
      {"the frame counts from the first change the terminal lacks",
       {0ms, 17ms, 20ms, 34ms, 37ms},
       {false, true, false, false, true}},
      {"a lone change long after the last update waits too", {10s}, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdatePacing pacing;
    for (std::size_t i = 0; i < c.changes.size(); ++i) {
      const bool sent = pacing.changed(start + c.changes[i]);
      EXPECT_EQ(sent, c.sent[i]) << "change " << i;
      EXPECT_TRUE(pacing.behind());
      if (sent) pacing.upToDate();
    }
  }
}

TEST(UpdatePacing, AWaitFindsTheTerminalBehindUntilItIsUpToDate) {
  UpdatePacing pacing;
  EXPECT_FALSE(pacing.behind()) << "nothing changed yet";
  pacing.changed(Clock::time_point{});
  EXPECT_TRUE(pacing.behind());
  pacing.upToDate();
  EXPECT_FALSE(pacing.behind());
}

// Output that does not wait makes a change at every field: the clock is read for the first
// change the terminal lacks, then once in sixteen changes.
TEST(UpdatePacing, TheClockIsReadOnlyEveryFewChanges) {
  const Clock::time_point start{};
  Clock::time_point now = start;
  int reads = 0;
  auto clock = [&] {
    ++reads;
    return now;
  };
  UpdatePacing pacing;
  EXPECT_FALSE(pacing.changed(clock));
  EXPECT_EQ(reads, 1) << "the first unseen change is stamped";
  now = start + 1s;
  for (int change = 2; change <= 16; ++change) EXPECT_FALSE(pacing.changed(clock)) << change;
  EXPECT_EQ(reads, 1) << "a frame has passed, but the clock was not looked at";
  EXPECT_TRUE(pacing.changed(clock)) << "the seventeenth change looks and finds it due";
  EXPECT_EQ(reads, 2);
  pacing.upToDate();
  EXPECT_FALSE(pacing.changed(clock));
  EXPECT_EQ(reads, 3) << "the next unseen change is stamped at once";
}

// Work between changes (the rows of a report on the screen) leaves the look to the changes,
// so that a frame is not always drawn at the same point of a row; work while nothing changes
// (a report to a file) looks, and only while a change waits.
TEST(UpdatePacing, WorkLooksAtTheClockOnlyWhileTheScreenIsStill) {
  const Clock::time_point start{};
  int reads = 0;
  auto clock = [&] {
    ++reads;
    return start + 1s;
  };
  UpdatePacing pacing;
  EXPECT_FALSE(pacing.due(clock)) << "nothing waits";
  EXPECT_EQ(reads, 0);
  pacing.changed(start);
  EXPECT_FALSE(pacing.due(clock)) << "a change came since the work last asked";
  EXPECT_EQ(reads, 0);
  EXPECT_TRUE(pacing.due(clock)) << "still since then, and a frame has passed";
  EXPECT_EQ(reads, 1);
}

// Work that writes nothing asks whether the last change has waited a frame.
TEST(UpdatePacing, AChangeIsDueAFrameAfterItCame) {
  const Clock::time_point start{};
  UpdatePacing pacing;
  EXPECT_FALSE(pacing.due(start + 1s)) << "nothing to show";
  pacing.changed(start);
  EXPECT_FALSE(pacing.due(start + 16ms));
  EXPECT_TRUE(pacing.due(start + 17ms));
  pacing.upToDate();
  EXPECT_FALSE(pacing.due(start + 1s));
}

// A front end that writes down when it is brought up to date and when it waits.
class RecordingFrontEnd : public FrontEnd {
 public:
  RecordingFrontEnd(RunControl& control, std::vector<std::string>& log)
      : FrontEnd(control), log_(log) {}
  void bringUpToDate() override { log_.push_back("update"); }
  void restoreTerminal() override {}
  void ringBell() override {}
  void discardPending() override {}
  void typeAhead(std::uint8_t key) { key_ = key; }

 protected:
  std::optional<std::uint8_t> takeKey() override { return std::exchange(key_, std::nullopt); }
  bool inputEnded() const override { return false; }
  void awaitInput() override {
    log_.push_back("key wait");
    key_ = 'A';
  }
  void awaitRest(std::chrono::milliseconds) override {}

 private:
  std::vector<std::string>& log_;
  std::optional<std::uint8_t> key_;
};

class RecordingTones : public ToneQueue {
 public:
  explicit RecordingTones(std::vector<std::string>& log) : log_(log) {}
  void playTone(std::int16_t, Extended) override { log_.push_back("tone"); }
  void playBeep() override { log_.push_back("beep"); }
  void waitForTones() override { log_.push_back("tone wait"); }

 private:
  std::vector<std::string>& log_;
};

TEST(FrontEndWaits, TheTerminalIsBroughtUpToDateBeforeEveryWait) {
  using Log = std::vector<std::string>;
  struct Case {
    const char* name;
    std::function<void(FrontEnd&, FrontEndWithTones&)> wait;
    Log expected;
  };
  const Case cases[] = {
      {"a key", [](FrontEnd& f, FrontEndWithTones&) { f.waitKey(); }, {"update", "key wait"}},
      {"a pause", [](FrontEnd& f, FrontEndWithTones&) { f.rest(1ms); }, {"update"}},
      {"a tone", [](FrontEnd&, FrontEndWithTones& t) { t.playTone(440, 1); }, {"update", "tone"}},
      {"the tone wait",
       [](FrontEnd&, FrontEndWithTones& t) { t.waitForTones(); },
       {"update", "tone wait"}},
      {"a beep of the queue",
       [](FrontEnd&, FrontEndWithTones& t) { t.playBeep(); },
       {"update", "beep"}},
      {"the bell character", [](FrontEnd&, FrontEndWithTones& t) { t.bell(); }, {"update", "beep"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log log;
    SignalArrivals signals;
    RunControl control(signals);
    RecordingFrontEnd frontEnd(control, log);
    RecordingTones tones(log);
    FrontEndWithTones face(frontEnd, tones);
    c.wait(frontEnd, face);
    EXPECT_EQ(log, c.expected);
  }
}

TEST(FrontEndWaits, AKeyTypedAheadIsTakenWithoutAnUpdate) {
  std::vector<std::string> log;
  SignalArrivals signals;
  RunControl control(signals);
  RecordingFrontEnd frontEnd(control, log);
  frontEnd.typeAhead('B');
  EXPECT_EQ(frontEnd.waitKey(), 'B');
  EXPECT_TRUE(log.empty()) << "no wait, so the terminal may lag a frame more";
}

}  // namespace
}  // namespace toolrate
