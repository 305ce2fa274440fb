#include "tones/timed_tone_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace toolrate {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kLimit{50};

// What a device was asked, and a gate that a call named `hangAt` waits at until the test
// opens it. Shared, because a device given up on still answers to its own thread later.
struct Card {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> calls;
  std::string hangAt;
  bool released = false;
  bool closed = false;

  void call(const std::string& name) {
    std::unique_lock lock(mutex);
    calls.push_back(name);
    if (name == hangAt) changed.wait(lock, [&] { return released; });
  }
  void release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
  std::vector<std::string> log() {
    std::lock_guard lock(mutex);
    return calls;
  }
  bool waitUntilClosed() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 5s, [&] { return closed; });
  }
};

class CardDevice : public ToneDevice {
 public:
  explicit CardDevice(std::shared_ptr<Card> card) : card_(std::move(card)) {}
  ~CardDevice() override {
    std::lock_guard lock(card_->mutex);
    card_->closed = true;
    card_->changed.notify_all();
  }
  void beginTone(std::uint16_t, std::uint32_t) override { card_->call("begin"); }
  void extendTone(std::uint32_t) override { card_->call("extend"); }
  void finish() override { card_->call("finish"); }
  void silence() override { card_->call("silence"); }

 private:
  std::shared_ptr<Card> card_;
};

struct TimedFixture {
  std::shared_ptr<Card> card = std::make_shared<Card>();
  std::shared_ptr<Card> standIn = std::make_shared<Card>();

  ~TimedFixture() { card->release(); }

  std::unique_ptr<ToneDevice> open(bool cardOpens = true) {
    return openWithTimeLimit(
        [card = card, cardOpens]() -> std::unique_ptr<ToneDevice> {
          card->call("open");
          if (!cardOpens) return nullptr;
          return std::make_unique<CardDevice>(card);
        },
        [standIn = standIn] { return std::make_unique<CardDevice>(standIn); }, kLimit);
  }
};

void playOneTone(ToneDevice& device) {
  device.beginTone(1170, 64);
  device.extendTone(16);
  device.finish();
}

TEST(TimedToneDevice, ACardThatAnswersTakesEveryCallAndIsClosedWithTheDevice) {
  TimedFixture f;
  {
    std::unique_ptr<ToneDevice> device = f.open();
    playOneTone(*device);
  }
  EXPECT_EQ(f.card->log(), (std::vector<std::string>{"open", "begin", "extend", "finish"}));
  EXPECT_TRUE(f.standIn->log().empty());
  EXPECT_TRUE(f.card->closed);
}

// Where the card fails or hangs, the stand-in takes the call that failed and every later one.
TEST(TimedToneDevice, TheStandInTakesOverFromACardThatFailsOrHangs) {
  struct Case {
    const char* name;
    bool cardOpens;
    const char* hangAt;
    std::vector<std::string> cardCalls;
    std::vector<std::string> standInCalls;
  };
  const Case cases[] = {
      {"no card", false, "", {"open"}, {"begin", "extend", "finish"}},
      {"hangs in its opening", true, "open", {"open"}, {"begin", "extend", "finish"}},
      {"hangs in a write", true, "extend", {"open", "begin", "extend"}, {"extend", "finish"}},
      {"hangs in its drain", true, "finish", {"open", "begin", "extend", "finish"}, {"finish"}},
  };
  for (const Case& c : cases) {
    TimedFixture f;
    f.card->hangAt = c.hangAt;
    std::unique_ptr<ToneDevice> device = f.open(c.cardOpens);
    playOneTone(*device);
    device->beginTone(1492, 144);
    std::vector<std::string> standInCalls = c.standInCalls;
    standInCalls.emplace_back("begin");
    EXPECT_EQ(f.card->log(), c.cardCalls) << c.name;
    EXPECT_EQ(f.standIn->log(), standInCalls) << c.name;
  }
}

// A run that is ending does not wait out a card that hangs in its opening: the wait gives up
// once it is told, long before the card's time is up.
TEST(TimedToneDevice, AnEndingRunGivesUpOnACardThatHangsInItsOpening) {
  TimedFixture f;
  f.card->hangAt = "open";
  std::atomic<bool> ending{false};
  std::thread signal([&] {
    std::this_thread::sleep_for(50ms);
    ending = true;
  });
  const auto started = std::chrono::steady_clock::now();
  std::unique_ptr<ToneDevice> device = openWithTimeLimit(
      [card = f.card]() -> std::unique_ptr<ToneDevice> {
        card->call("open");
        return std::make_unique<CardDevice>(card);
      },
      [standIn = f.standIn] { return std::make_unique<CardDevice>(standIn); }, 60s,
      [&] { return ending.load(); });
  signal.join();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
  playOneTone(*device);
  EXPECT_EQ(f.standIn->log(), (std::vector<std::string>{"begin", "extend", "finish"}));
}

// A card given up on is closed on its own thread once it answers, never by the player.
TEST(TimedToneDevice, ACardGivenUpOnIsClosedWhenItFinallyAnswers) {
  TimedFixture f;
  f.card->hangAt = "begin";
  std::unique_ptr<ToneDevice> device = f.open();
  device->beginTone(1170, 64);
  device.reset();
  EXPECT_FALSE(f.card->closed);
  f.card->release();
  EXPECT_TRUE(f.card->waitUntilClosed());
}

}  // namespace
}  // namespace toolrate
