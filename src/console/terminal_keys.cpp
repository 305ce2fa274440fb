/*
 * Carries bytes from readOnce through the decoder to accept, which queues key codes and turns the
 * break key into a request on the run control. Both pump and await feed this path, and take
 * empties the queue from the front. Each read that brings bytes sets lastByte_, from which the
 * time left for an unfinished sequence is worked out.
 */
#include "console/terminal_keys.h"

#include <termios.h>

#include <algorithm>

#include "console/input_wait.h"

namespace toolrate {

void TerminalKeys::pump() {
  // Bounded, so that a flood of input cannot hold the program here.
  for (int reads = 0; reads < 64 && readOnce();) ++reads;
  if (decoder_.pending() && sequenceWaitLeftMs() == 0) accept(decoder_.timeOut());
}

std::optional<std::uint8_t> TerminalKeys::take() {
  if (queue_.empty()) return std::nullopt;
  const std::uint8_t key = queue_.front();
  queue_.pop_front();
  return key;
}

bool TerminalKeys::await() {
  const int timeoutMs = decoder_.pending() ? sequenceWaitLeftMs() : -1;
  switch (waitForInput(fd_, timeoutMs, control_.wakeFd())) {
    case InputWait::Ready:
      readOnce();
      return true;
    case InputWait::TimedOut:
      accept(decoder_.timeOut());
      return true;
    case InputWait::Woken:
      return false;
  }
  return true;
}

// The decoder is reset too, so that a half-read sequence cannot join with bytes typed later.
void TerminalKeys::discard() {
  tcflush(fd_, TCIFLUSH);
  queue_.clear();
  decoder_.reset();
}

bool TerminalKeys::readOnce() {
  if (ended_) return false;
  char bytes[256];
  const ssize_t count = readAvailable(fd_, bytes, sizeof bytes);
  if (count < 0) return false;
  if (count == 0) {
    ended_ = true;
    return false;
  }
  lastByte_ = Clock::now();
  accept(decoder_.feed({bytes, static_cast<std::size_t>(count)}));
  return true;
}

void TerminalKeys::accept(const std::vector<DecodedKey>& keys) {
  for (const DecodedKey& key : keys) {
    if (key.isBreak) {
      control_.requestBreak();
    } else {
      queue_.push_back(key.code);
    }
  }
}

int TerminalKeys::sequenceWaitLeftMs() const {
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastByte_).count();
  // Held at 0 or above, since await hands this to poll, where a negative timeout means no limit.
  return static_cast<int>(std::max<long long>(0, KeyDecoder::kSequenceWaitMs - waited));
}

}  // namespace toolrate
