#include "terminal/terminal_keys.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "posix/input_wait.h"
#include "posix/signals.h"
#include "runtime/run_ending.h"

namespace toolrate {
namespace {

void openPipe(int (&ends)[2]) {
  if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) ends[0] = ends[1] = -1;
}

void closePipe(int (&ends)[2]) {
  for (int& end : ends) {
    if (end >= 0) close(end);
    end = -1;
  }
}

void signalPipe(int writeEnd) {
  if (writeEnd < 0) return;  // keys read on the caller's thread tell nobody
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(writeEnd, &byte, 1);  // full: already due
}

void drainPipe(int readEnd) {
  char bytes[64];
  while (read(readEnd, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

TerminalKeys::TerminalKeys(int fd, RunControl& control) : fd_(fd), control_(control) {
  openPipe(arrivalPipe_);
  openPipe(stopPipe_);
  // No descriptor left for the reader's pipes: the keys are read when they are asked for,
  // and the descriptor that was made is left to the report.
  if (arrivalPipe_[0] < 0 || stopPipe_[0] < 0) {
    closePipe(arrivalPipe_);
    closePipe(stopPipe_);
    readHere_ = true;
  }
}

TerminalKeys::~TerminalKeys() {
  stop();
  closePipe(arrivalPipe_);
  closePipe(stopPipe_);
}

void TerminalKeys::pump() {
  // Until the run first waits, the keys are taken in here: the reader starts with that wait,
  // once the first screen is out, rather than holding the first screen up.
  if (readHere_ || !reader_.joinable()) takeInHere();
  std::deque<Arrival> arrivals;
  std::string failure;
  {
    std::lock_guard lock(mutex_);
    arrivals.swap(arrived_);
    waitingBytes_ = 0;
    ended_ = readerEnded_ || stopped_;  // once stopped, no key comes any more
    failure.swap(readerFailure_);
  }
  taken_.notify_one();
  for (const Arrival& arrival : arrivals) decode(arrival);
  if (decoder_.pending() && sequenceWaitLeftMs() == 0) accept(decoder_.timeOut());
  // Once stopped, the keys are the shell's: what became of the reader no longer matters.
  if (!failure.empty() && !stopped_) raiseSystemError(RunError::OtherFailure, failure);
}

std::optional<std::uint8_t> TerminalKeys::take() {
  if (queue_.empty()) pump();
  if (queue_.empty()) return std::nullopt;
  const std::uint8_t key = queue_.front();
  queue_.pop_front();
  return key;
}

bool TerminalKeys::await() {
  startReading();
  const int timeoutMs = decoder_.pending() ? sequenceWaitLeftMs() : -1;
  const InputWait waited = waitForInput(readHere_ ? fd_ : arrivalPipe_[0], timeoutMs);
  if (waited == InputWait::Woken) return false;
  if (!readHere_) drainPipe(arrivalPipe_[0]);
  pump();
  return true;
}

void TerminalKeys::discard() {
  {
    // Under the reader's lock, so that no byte read before the flush arrives after it.
    std::lock_guard lock(mutex_);
    tcflush(fd_, TCIFLUSH);
    arrived_.clear();
    waitingBytes_ = 0;
  }
  taken_.notify_one();
  queue_.clear();
  decoder_.reset();
  cookedAhead_ = 0;
}

void TerminalKeys::stop() {
  stopped_ = true;
  if (!reader_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  taken_.notify_one();
  signalPipe(stopPipe_[1]);
  reader_.join();
}

void TerminalKeys::startReading() {
  if (stopped_ || readHere_ || reader_.joinable()) return;
  drainPipe(arrivalPipe_[0]);  // what was taken in here has been pumped already
  try {
    reader_ = std::thread([this] { readUntilStopped(); });
  } catch (const std::system_error&) {
    readHere_ = true;  // no thread to spare: the keys are read when they are asked for
  }
}

// Without the reader thread: what the terminal holds, taken in as the thread would.
void TerminalKeys::takeInHere() {
  if (stopped_) return;
  while (!readerEnded_ && waitingBytes_ < kMostWaiting) {
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, 0) <= 0 || !takeInWhatArrived()) return;
  }
}

// A failure may not escape the thread, which would end the process with the terminal raw: it
// ends the run instead, and the reading with it.
void TerminalKeys::readUntilStopped() {
  try {
    readUntilStoppedOrFailed();
  } catch (...) {
    control_.recordThreadFailure();
    signalPipe(arrivalPipe_[1]);  // the key wait looks at the run's control when woken
  }
}

void TerminalKeys::readUntilStoppedOrFailed() {
  blockAsyncSignalsInThisThread();
  pollfd fds[2] = {{fd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      // The keys can no longer be waited for: the run's thread ends the run for it, rather
      // than waiting for keys that never come.
      const std::string failure = std::strerror(errno);
      {
        std::lock_guard lock(mutex_);
        readerFailure_ = failure;
      }
      signalPipe(arrivalPipe_[1]);
      return;
    }
    if (fds[1].revents != 0 || !takeInWhatArrived()) return;
  }
}

bool TerminalKeys::takeInWhatArrived() {
  std::unique_lock lock(mutex_);
  taken_.wait(lock, [this] { return waitingBytes_ < kMostWaiting || stopping_; });
  if (stopping_) return false;
  char bytes[256];
  // Without waiting: a discard may have flushed what poll saw.
  const ssize_t count = readAvailable(fd_, bytes, sizeof bytes);
  if (count < 0) return true;
  if (count > 0) {
    arrived_.push_back({std::string(bytes, static_cast<std::size_t>(count)), Clock::now()});
    waitingBytes_ += static_cast<std::size_t>(count);
  } else {
    readerEnded_ = true;
  }
  signalPipe(arrivalPipe_[1]);
  return count > 0;
}

// A sequence begun before a pause in the typing was a key of its own: an Esc followed by
// Enter half a second later is Esc, then Enter, even when both are decoded together.
void TerminalKeys::decode(const Arrival& arrival) {
  const auto gap = arrival.at - lastByte_;
  if (decoder_.pending() && gap >= std::chrono::milliseconds(KeyDecoder::kSequenceWaitMs)) {
    accept(decoder_.timeOut());
  }
  lastByte_ = arrival.at;
  if (cookedAhead_ == 0) {
    accept(decoder_.feed(arrival.bytes));
    return;
  }
  std::string bytes = arrival.bytes;
  const std::size_t cooked = std::min(cookedAhead_, bytes.size());
  std::replace(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cooked), '\n', '\r');
  cookedAhead_ -= cooked;
  accept(decoder_.feed(bytes));
}

void TerminalKeys::accept(const std::vector<DecodedKey>& keys) {
  for (const DecodedKey& key : keys) {
    if (key.pasteModeOn) {
      pasteFound_ = key.pasteModeOn;
    } else if (key.isBreak) {
      control_.requestBreak();
    } else {
      queue_.push_back(key.code);
    }
  }
}

int TerminalKeys::sequenceWaitLeftMs() const {
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastByte_).count();
  return static_cast<int>(std::max<long long>(0, KeyDecoder::kSequenceWaitMs - waited));
}

}  // namespace toolrate
