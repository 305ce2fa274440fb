#include "terminal/terminal_modes.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "posix/signals.h"

namespace toolrate {
namespace {

// What the crash and stop handlers put back. They take a plain function, so this is the
// process's one: held by the TerminalModes whose raw modes it restores (the last to enter
// them), filled in before the handlers are armed, and released only by that holder, so
// that another TerminalModes made meanwhile changes nothing here.
struct CrashRestore {
  const TerminalModes* holder = nullptr;
  bool modesSaved = false;
  int inputFd = -1;
  int outputFd = -1;
  termios modes{};
  termios raw{};
  char leaveBytes[256] = {};
  std::atomic<std::size_t> leaveLength{0};
};
CrashRestore crash;
static_assert(decltype(crash.leaveLength)::is_always_lock_free &&
                  sizeof(crash.leaveLength) == sizeof(std::size_t),
              "read by the crash handler");

// Async-signal-safe: tcsetattr, fcntl and write only. A stop from outside (SIGTSTP) puts the
// terminal back in the same way. The bytes are written without waiting, since the terminal
// may be one that takes nothing (a signal ends the run from its handler then).
void restoreAfterCrash() {
  if (crash.modesSaved) tcsetattr(crash.inputFd, TCSANOW, &crash.modes);
  const std::size_t length = crash.leaveLength.load();
  if (length == 0) return;
  const int flags = fcntl(crash.outputFd, F_GETFL);
  if (flags >= 0) fcntl(crash.outputFd, F_SETFL, flags | O_NONBLOCK);
  [[maybe_unused]] const ssize_t written = write(crash.outputFd, crash.leaveBytes, length);
  if (flags >= 0) fcntl(crash.outputFd, F_SETFL, flags);
}

// Continued after any stop: the shell has put its own modes back meanwhile.
void enterRawAfterContinue() {
  if (crash.modesSaved) tcsetattr(crash.inputFd, TCSANOW, &crash.raw);
}

}  // namespace

TerminalModes::TerminalModes(int inputFd, int outputFd) : inputFd_(inputFd), outputFd_(outputFd) {
  // Modes that cannot be read cannot be put back, so they are not changed either: setting
  // raw modes made from nothing would leave the terminal unusable after the run.
  modesSaved_ = tcgetattr(inputFd_, &saved_) == 0;
  if (!modesSaved_) {
    std::fprintf(stderr,
                 "toolrate: the terminal's modes cannot be read (%s); they are left as they are\n",
                 std::strerror(errno));
  }
}

void TerminalModes::enterRaw() {
  termios raw = saved_;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  // ISIG off: Ctrl+C is the character 3 and Ctrl+\ reaches the key decoder as the break key.
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (crash.holder != this) {
    crash.leaveLength = 0;
    crash.modesSaved = modesSaved_;
    crash.inputFd = inputFd_;
    crash.outputFd = outputFd_;
    crash.modes = saved_;
    crash.holder = this;
  }
  crash.raw = raw;
  setCrashRestore(restoreAfterCrash);
  setJobControl(restoreAfterCrash, enterRawAfterContinue);
  changed_ = true;
  if (!modesSaved_) return;
  // Counted just before the switch: what arrives after it is raw.
  int queued = 0;
  if (!enteredOnce_ && ioctl(inputFd_, FIONREAD, &queued) == 0 && queued > 0) {
    cookedAhead_ = static_cast<std::size_t>(queued);
  }
  enteredOnce_ = true;
  tcsetattr(inputFd_, TCSANOW, &raw);
}

bool TerminalModes::restore() {
  if (!changed_) return restoreFailure_.empty();
  changed_ = false;
  if (crash.holder == this) {
    setCrashRestore(nullptr);
    setJobControl(nullptr, nullptr);
    crash.holder = nullptr;
  }
  // Keys typed ahead and never taken would reach the shell as a command line: the run's
  // input ends with the run.
  tcflush(inputFd_, TCIFLUSH);
  if (!modesSaved_) return true;
  int result;
  do {
    result = tcsetattr(inputFd_, TCSANOW, &saved_);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    restoreFailure_ = std::string("toolrate: the terminal's modes could not be put back (") +
                      std::strerror(errno) + ")";
  }
  return restoreFailure_.empty();
}

void TerminalModes::setCrashLeaveBytes(std::string_view bytes) {
  if (crash.holder != this) return;
  crash.leaveLength = 0;
  const std::size_t length = std::min(bytes.size(), sizeof crash.leaveBytes);
  if (length > 0) std::memcpy(crash.leaveBytes, bytes.data(), length);
  crash.leaveLength = length;
}

}  // namespace toolrate
