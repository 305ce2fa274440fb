// Keys for in-process tests: a script of key codes, with kBreakKey standing for the break
// key (Ctrl+\) pressed at that point. The end of the script is the end of input.
#pragma once

#include <chrono>
#include <deque>
#include <initializer_list>
#include <string_view>

#include "frontend/display.h"
#include "keys/keyboard.h"
#include "runtime/run_control.h"

namespace toolrate::testing {

inline constexpr int kBreakKey = -1;

class ScriptedKeys : public Keyboard {
 public:
  explicit ScriptedKeys(RunControl& control) : control_(control) {}

  void type(std::string_view bytes) {
    for (unsigned char byte : bytes) keys_.push_back(byte);
  }
  void press(int key) { keys_.push_back(key); }
  // Each reply followed by Enter.
  void replies(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) {
      type(line);
      press('\r');
    }
  }

  // Every key is there at once, as if typed ahead: nothing is ever waited for.
  std::optional<std::uint8_t> takeKey() override {
    if (keys_.empty()) return std::nullopt;
    const int key = keys_.front();
    keys_.pop_front();
    if (key == kBreakKey) {
      control_.requestBreak();
      return std::nullopt;
    }
    return static_cast<std::uint8_t>(key);
  }
  bool inputEnded() const override { return keys_.empty(); }
  void awaitInput() override {}
  void awaitRest(std::chrono::milliseconds) override {}
  void discardPending() override { keys_.clear(); }
  bool empty() const { return keys_.empty(); }

 private:
  RunControl& control_;
  std::deque<int> keys_;
};

// A display that shows nothing and has nothing to put back.
class BlankDisplay : public Display {
 public:
  bool putBack() override { return true; }
};

}  // namespace toolrate::testing
