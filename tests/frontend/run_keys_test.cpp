// The waits every face shares: what a key wait, a rest and the break test look at, in which
// order, and when the display is brought up to date and follows what arrived.
#include "frontend/run_keys.h"

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "runtime/run_ending.h"

namespace toolrate {
namespace {

using namespace std::chrono_literals;
using Log = std::vector<std::string>;

// A keyboard that writes down what the waits ask of it. A key wait brings the next key of
// `arriving`, or the end of input once there are none.
class RecordingKeys : public Keyboard {
 public:
  explicit RecordingKeys(Log& log) : log_(log) {}
  std::optional<std::uint8_t> takeKey() override {
    if (typedAhead.empty()) return std::nullopt;
    const std::uint8_t key = typedAhead.front();
    typedAhead.pop_front();
    return key;
  }
  bool inputEnded() const override { return ended; }
  void awaitInput() override {
    log_.push_back("key wait");
    if (arriving.empty()) {
      ended = true;
    } else {
      typedAhead.push_back(arriving.front());
      arriving.pop_front();
    }
  }
  void awaitRest(std::chrono::milliseconds most) override {
    log_.push_back("rest " + std::to_string(most.count()));
    if (duringRest) duringRest();
  }
  void pump() override { log_.push_back("pump"); }
  void discardPending() override {
    log_.push_back("discard");
    typedAhead.clear();
  }
  std::deque<std::uint8_t> typedAhead;
  std::deque<std::uint8_t> arriving;
  bool ended = false;
  std::function<void()> duringRest;

 private:
  Log& log_;
};

class RecordingDisplay : public Display {
 public:
  explicit RecordingDisplay(Log& log) : log_(log) {}
  void bringUpToDate() override { log_.push_back("update"); }
  void followArrivals() override { log_.push_back("follow"); }
  bool putBack() override { return true; }

 private:
  Log& log_;
};

struct RecordingFace {
  Log log;
  RecordingKeys keys{log};
  RecordingDisplay display{log};
  SignalArrivals signals;
  RunControl control{signals};
  RunKeys run{keys, display, control};
};

// How `step` ended the run; nothing when it returned.
std::optional<RunEnding::Kind> endingOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const RunEnding& ending) {
    return ending.kind;
  }
  return std::nullopt;
}

TEST(RunKeys, TheDisplayIsBroughtUpToDateBeforeEveryWaitAndFollowsAfterIt) {
  RecordingFace face;
  face.keys.arriving = {'A'};
  EXPECT_EQ(face.run.waitKey(), 'A');
  face.run.rest(7ms);
  EXPECT_EQ(face.log, (Log{"update", "key wait", "follow", "update", "rest 7", "follow"}));
}

TEST(RunKeys, AKeyTypedAheadIsTakenWithoutAnUpdateOrAWait) {
  RecordingFace face;
  face.keys.typedAhead = {'B'};
  EXPECT_EQ(face.run.waitKey(), 'B');
  EXPECT_TRUE(face.log.empty()) << "no wait, so the display may lag a frame more";
}

// What a key wait looks at first: a terminating signal, then a break, then a key, then the
// end of input; none of them waits.
TEST(RunKeys, AKeyWaitLooksAtTheSignalTheBreakTheKeysAndTheEndInThatOrder) {
  using Kind = RunEnding::Kind;
  const struct Case {
    const char* name;
    bool terminated;
    bool breakTyped;
    bool keyTypedAhead;
    std::optional<Kind> ending;  // nothing: the wait returns
    std::optional<std::uint8_t> key;
  } cases[] = {
      {"a signal before all else", true, true, true, Kind::Signal, std::nullopt},
      {"a break before a key", false, true, true, std::nullopt, std::nullopt},
      {"a key before the end of input", false, false, true, std::nullopt, 'K'},
      {"the end of input", false, false, false, Kind::EndOfInput, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingFace face;
    if (c.terminated) face.signals.recordTermination(SIGTERM);
    if (c.breakTyped) face.control.requestBreak();
    if (c.keyTypedAhead) face.keys.typedAhead = {'K'};
    face.keys.ended = true;
    std::optional<std::uint8_t> key;
    EXPECT_EQ(endingOf([&] { key = face.run.waitKey(); }), c.ending);
    EXPECT_EQ(key, c.key);
    EXPECT_TRUE(face.log.empty()) << "something was waited for";
  }
}

// The break key found among the keys as they are taken in comes before the input's end.
TEST(RunKeys, ABreakFoundWhileTakingKeysInComesBeforeTheEndOfInput) {
  class BreakAtTheEnd : public RecordingKeys {
   public:
    BreakAtTheEnd(Log& log, RunControl& control) : RecordingKeys(log), control_(control) {}
    std::optional<std::uint8_t> takeKey() override {
      control_.requestBreak();
      return std::nullopt;
    }

   private:
    RunControl& control_;
  };
  RecordingFace face;
  BreakAtTheEnd keys(face.log, face.control);
  keys.ended = true;
  RunKeys run(keys, face.display, face.control);
  EXPECT_EQ(run.waitKey(), std::nullopt);
}

TEST(RunKeys, TheBreakTestTakesInTheKeysThenTakesTheBreakAndDropsTheTypeAhead) {
  RecordingFace face;
  face.run.testBreak();
  EXPECT_EQ(face.log, (Log{"pump"})) << "no break: nothing but the look";
  face.keys.typedAhead = {'1', '\r'};
  face.control.requestBreak();
  EXPECT_EQ(endingOf([&] { face.run.testBreak(); }), RunEnding::Kind::Break);
  EXPECT_EQ(face.log, (Log{"pump", "pump", "discard"}));
  EXPECT_TRUE(face.keys.typedAhead.empty());
  EXPECT_FALSE(face.control.breakPending()) << "the break was not taken";
}

// A rest ends the run on a signal that came before it or while it rested: a terminating one,
// or a break from outside; a typed break is left for the next text to take.
TEST(RunKeys, ARestEndsOnASignalButLeavesATypedBreak) {
  using Kind = RunEnding::Kind;
  const struct Case {
    const char* name;
    std::function<void(RecordingFace&)> arrive;
    std::optional<Kind> ending;
  } cases[] = {
      {"SIGHUP", [](RecordingFace& f) { f.signals.recordTermination(SIGHUP); }, Kind::Signal},
      {"SIGINT", [](RecordingFace& f) { f.signals.recordBreak(SIGINT); }, Kind::Break},
      {"the break key", [](RecordingFace& f) { f.control.requestBreak(); }, std::nullopt},
  };
  for (const Case& c : cases) {
    for (bool during : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (during ? " during the rest" : " before the rest"));
      RecordingFace face;
      if (during) {
        face.keys.duringRest = [&] { c.arrive(face); };
      } else {
        c.arrive(face);
      }
      EXPECT_EQ(endingOf([&] { face.run.rest(1000ms); }), c.ending);
      const bool rested = during || !c.ending;
      EXPECT_EQ(face.log, rested ? (Log{"update", "rest 1000", "follow"}) : Log{});
      if (!c.ending) {
        EXPECT_TRUE(face.control.breakPending()) << "the typed break was lost";
      }
    }
  }
}

}  // namespace
}  // namespace toolrate
