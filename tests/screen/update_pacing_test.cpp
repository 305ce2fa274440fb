#include "screen/update_pacing.h"

#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
}  // namespace toolrate
