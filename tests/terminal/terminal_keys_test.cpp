// The terminal's keyboard read by its reader thread, here from a pipe: keys typed while
// nothing waits for them keep the timing they were typed with.
#include "terminal/terminal_keys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string_view>
#include <thread>
#include <vector>

namespace toolrate {
namespace {

using namespace std::chrono_literals;

class TerminalKeysTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(ends), 0); }
  void TearDown() override {
    keys.reset();
    for (int end : ends) {
      if (end >= 0) close(end);
    }
  }

  void typeBytes(std::string_view bytes) {
    ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Every key until `count` have come, as the key wait takes them.
  std::vector<int> keysUntil(std::size_t count) {
    std::vector<int> codes;
    while (codes.size() < count) {
      if (std::optional<std::uint8_t> key = keys->take()) {
        codes.push_back(*key);
      } else if (keys->ended() || !keys->await()) {
        break;
      }
    }
    return codes;
  }

  // The run has waited once, which starts the reader; from then on, keys are stamped as
  // they arrive, whatever the program is doing.
  void waitOnce() {
    typeBytes("6");
    ASSERT_TRUE(keys->await());
    ASSERT_EQ(keys->take(), std::optional<std::uint8_t>('6'));
  }

  int ends[2] = {-1, -1};
  SignalArrivals signals;
  RunControl control{signals};
  std::unique_ptr<TerminalKeys> keys;
};

TEST_F(TerminalKeysTest, AnEscTypedWhileBusyStaysAnEscWhenEnterFollowsLater) {
  keys = std::make_unique<TerminalKeys>(ends[0], control);
  waitOnce();  // then the program is busy: nothing is taken
  typeBytes("7\x1b");
  std::this_thread::sleep_for(300ms);
  typeBytes("\r");
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(keysUntil(3), (std::vector<int>{'7', 27, 13}));
}

// Typed before the raw modes were set, the cooked terminal turned each Enter into a LF; what
// is typed after them is raw, where a LF is Ctrl+J.
TEST_F(TerminalKeysTest, ALfTypedWhileTheTerminalWasCookedIsEnter) {
  keys = std::make_unique<TerminalKeys>(ends[0], control);
  keys->takeCookedAhead(4);
  typeBytes("0\n1\n");
  EXPECT_EQ(keysUntil(4), (std::vector<int>{'0', 13, '1', 13}));
  typeBytes("2\n");
  EXPECT_EQ(keysUntil(2), (std::vector<int>{'2', 10}));
}

TEST_F(TerminalKeysTest, ASequenceTypedWhileBusyStaysOneKey) {
  keys = std::make_unique<TerminalKeys>(ends[0], control);
  waitOnce();
  typeBytes("\x1b[Da");
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(keysUntil(2), (std::vector<int>{8, 'a'}));
}

TEST_F(TerminalKeysTest, TheEndOfInputEndsTheKeysAfterThoseTyped) {
  keys = std::make_unique<TerminalKeys>(ends[0], control);
  typeBytes("ab");
  close(ends[1]);
  ends[1] = -1;
  EXPECT_EQ(keysUntil(3), (std::vector<int>{'a', 'b'}));
  EXPECT_TRUE(keys->ended());
}

TEST_F(TerminalKeysTest, StoppedItLeavesWhatIsTypedAfterwardsUnread) {
  keys = std::make_unique<TerminalKeys>(ends[0], control);
  typeBytes("a");
  EXPECT_EQ(keysUntil(1), std::vector<int>{'a'});
  keys->stop();
  typeBytes("b");
  std::this_thread::sleep_for(50ms);
  char byte = 0;
  EXPECT_EQ(read(ends[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'b');
}

}  // namespace
}  // namespace toolrate
