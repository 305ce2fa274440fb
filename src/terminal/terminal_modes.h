// The terminal's line modes: saved when the program takes the terminal over, raw while it
// runs (no echo, no line editing, no signal keys, CR kept as CR), and put back however the
// run ends, a crash included. A stop (SIGTSTP) puts them back too, and a continue after any
// stop enters the raw modes again.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace toolrate {

class TerminalModes {
 public:
  // Saves the modes of `inputFd`; the crash restore also writes to `outputFd`. The crash and
  // stop handlers' restore is this object's from enterRaw to restore.
  TerminalModes(int inputFd, int outputFd);
  ~TerminalModes() { restore(); }
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

  void enterRaw();
  // How many bytes the terminal held, already through its cooked modes, when enterRaw first
  // set the raw ones: in them a LF is the Enter that the terminal turned CR into.
  std::size_t cookedAhead() const { return cookedAhead_; }
  // Discards the input not read yet and puts the saved modes back; safe to call twice. False
  // when the modes could not be put back, then and on every later call.
  bool restore();
  // The line for standard error that says what could not be put back; empty when all was.
  const std::string& restoreFailure() const { return restoreFailure_; }
  // What a crash or a stop must write besides putting the modes back: leaving the alternate
  // screen, showing the cursor. Empty while the display is the shell's.
  void setCrashLeaveBytes(std::string_view bytes);

 private:
  int inputFd_;
  int outputFd_;
  termios saved_{};
  bool modesSaved_ = false;  // false: the modes could not be read, and none are set
  bool changed_ = false;
  bool enteredOnce_ = false;
  std::size_t cookedAhead_ = 0;
  std::string restoreFailure_;
};

}  // namespace toolrate
