// The keyboard of a raw terminal: bytes read from the terminal's descriptor (never through
// curses), decoded into PC key codes and queued in the order typed, so that keys typed while
// the program was busy are the first keys of the next reply. Ctrl+\ asks the run for a break.
//
// From the run's first wait on, a reader thread takes each byte in as it arrives and stamps
// it then, whatever the program is doing (a page's pause, a long table), so that the wait
// that tells a lone Esc from a key sequence holds for keys typed ahead as for keys typed at a
// question. Before that wait, the first screen is still going out and the caller takes the
// keys in itself. Decoding stays on the caller's thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "keys/key_decoder.h"
#include "runtime/run_control.h"

namespace toolrate {

class TerminalKeys {
 public:
  TerminalKeys(int fd, RunControl& control);
  ~TerminalKeys();
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  // The first `count` bytes still to come were typed while the terminal was cooked: a LF
  // among them is read as the CR (Enter) that the terminal turned into it.
  void takeCookedAhead(std::size_t count) { cookedAhead_ = count; }
  // Takes in what has arrived, without waiting. Ends the run (error 51) once the reader
  // could no longer wait for the terminal.
  void pump();
  std::optional<std::uint8_t> take();
  // The terminal has gone away: no key will come any more.
  bool ended() const { return ended_; }
  // Waits until something arrives; false when a signal cut the wait short.
  bool await();
  // Drops the queued keys and whatever the terminal holds that was not read yet.
  void discard();
  // Reads no more: what is typed from now on is left to the shell. Safe to call twice.
  void stop();
  // Whether the terminal said bracketed paste was on, once its answer has been taken in.
  std::optional<bool> bracketedPasteFound() const { return pasteFound_; }

 private:
  using Clock = std::chrono::steady_clock;

  // Bytes as one read took them in, and when.
  struct Arrival {
    std::string bytes;
    Clock::time_point at;
  };

  void startReading();
  void takeInHere();
  void readUntilStopped();
  void readUntilStoppedOrFailed();  // the reader thread
  // One read of what the terminal holds, stamped; false once the terminal has gone away.
  bool takeInWhatArrived();
  void decode(const Arrival& arrival);
  void accept(const std::vector<DecodedKey>& keys);
  // How long a begun sequence may still wait for its next byte.
  int sequenceWaitLeftMs() const;

  int fd_;
  RunControl& control_;
  // The reader thread's side, under mutex_. Past kMostWaiting bytes not yet taken in, the
  // reader leaves the rest in the terminal, so that a flood cannot fill the memory.
  static constexpr std::size_t kMostWaiting = std::size_t{64} * 1024;
  std::mutex mutex_;
  std::condition_variable taken_;
  std::deque<Arrival> arrived_;
  std::size_t waitingBytes_ = 0;
  bool readerEnded_ = false;
  std::string readerFailure_;  // the system's words for the reader's failed wait
  bool stopping_ = false;
  // The reader writes a byte to arrivalPipe_ for each arrival; a byte on stopPipe_ ends it.
  int arrivalPipe_[2] = {-1, -1};
  int stopPipe_[2] = {-1, -1};
  std::thread reader_;
  // No reader thread or no pipes for it could be made: pump() reads on the caller's thread.
  bool readHere_ = false;
  bool stopped_ = false;
  // The caller's side.
  KeyDecoder decoder_;
  std::size_t cookedAhead_ = 0;
  std::deque<std::uint8_t> queue_;
  Clock::time_point lastByte_{};
  bool ended_ = false;
  std::optional<bool> pasteFound_;
};

}  // namespace toolrate
