#include "console/terminal_modes.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "runtime/signals.h"

namespace toolrate {
namespace {

// The crash handler takes a plain function, so what it restores lives here. One terminal
// per process; written before the restore is armed, only read by the handler.
struct CrashRestore {
  int inputFd = -1;
  int outputFd = -1;
  termios modes{};
  termios raw{};
  char leaveBytes[256] = {};
  std::atomic<std::size_t> leaveLength{0};
};
CrashRestore crash;

// Async-signal-safe: tcsetattr and write only. A stop from outside (SIGTSTP) puts the
// terminal back in the same way.
void restoreAfterCrash() {
  tcsetattr(crash.inputFd, TCSANOW, &crash.modes);
  const std::size_t length = crash.leaveLength.load();
  if (length == 0) return;
  [[maybe_unused]] const ssize_t written = write(crash.outputFd, crash.leaveBytes, length);
}

// Continued after any stop: the shell has put its own modes back meanwhile.
void enterRawAfterContinue() {
  tcsetattr(crash.inputFd, TCSANOW, &crash.raw);
}

}  // namespace

TerminalModes::TerminalModes(int inputFd, int outputFd) : inputFd_(inputFd) {
  tcgetattr(inputFd_, &saved_);
  crash.inputFd = inputFd;
  crash.outputFd = outputFd;
  crash.modes = saved_;
  crash.leaveLength = 0;
}

void TerminalModes::enterRaw() {
  termios raw = saved_;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  // ISIG off: Ctrl+C is the character 3 and Ctrl+\ reaches the key decoder as the break key.
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  crash.raw = raw;
  setCrashRestore(restoreAfterCrash);
  setJobControl(restoreAfterCrash, enterRawAfterContinue);
  changed_ = true;
  tcsetattr(inputFd_, TCSANOW, &raw);
}

void TerminalModes::restore() {
  if (!changed_) return;
  changed_ = false;
  setCrashRestore(nullptr);
  setJobControl(nullptr, nullptr);
  tcsetattr(inputFd_, TCSANOW, &saved_);
}

void TerminalModes::setCrashLeaveBytes(std::string_view bytes) {
  crash.leaveLength = 0;
  const std::size_t length = std::min(bytes.size(), sizeof crash.leaveBytes);
  if (length > 0) std::memcpy(crash.leaveBytes, bytes.data(), length);
  crash.leaveLength = length;
}

}  // namespace toolrate
