// Keys for in-process tests: a script of key codes, with kBreakKey standing for the break
// key (Ctrl+\) pressed at that point. The end of the script is the end of input.
#pragma once

#include <deque>
#include <initializer_list>
#include <string_view>

#include "keys/key_source.h"
#include "runtime/run_control.h"
#include "runtime/run_ending.h"

namespace toolrate::testing {

inline constexpr int kBreakKey = -1;

class ScriptedKeys : public KeySource {
 public:
  explicit ScriptedKeys(RunControl& control) : KeySource(control) {}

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

  std::optional<std::uint8_t> waitKey() override {
    if (keys_.empty()) throw RunEnding::endOfInput();
    const int key = keys_.front();
    keys_.pop_front();
    if (key == kBreakKey) {
      control().requestBreak();
      return std::nullopt;
    }
    return static_cast<std::uint8_t>(key);
  }
  void discardPending() override { keys_.clear(); }
  bool empty() const { return keys_.empty(); }

 private:
  std::deque<int> keys_;
};

}  // namespace toolrate::testing
