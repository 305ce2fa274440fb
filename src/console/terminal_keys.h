// The keyboard of a raw terminal: bytes read from the terminal's descriptor (never through
// curses), decoded into PC key codes and queued in the order typed, so that keys typed while
// the program was busy are the first keys of the next reply. Ctrl+\ asks the run for a break.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "console/key_decoder.h"
#include "runtime/run_control.h"

namespace toolrate {

class TerminalKeys {
 public:
  TerminalKeys(int fd, RunControl& control) : fd_(fd), control_(control) {}

  // Takes in what has arrived, without waiting.
  void pump();
  std::optional<std::uint8_t> take();
  // The terminal has gone away: no key will come any more.
  bool ended() const { return ended_; }
  // Waits until something arrives; false when a signal cut the wait short.
  bool await();
  // Drops the queued keys and whatever the terminal holds that was not read yet.
  void discard();

 private:
  using Clock = std::chrono::steady_clock;

  // False when nothing was there to read.
  bool readOnce();
  void accept(const std::vector<DecodedKey>& keys);
  // How long a begun sequence may still wait for its next byte.
  int sequenceWaitLeftMs() const;

  int fd_;
  RunControl& control_;
  KeyDecoder decoder_;
  std::deque<std::uint8_t> queue_;
  Clock::time_point lastByte_{};
  bool ended_ = false;
};

}  // namespace toolrate
