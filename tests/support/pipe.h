// A pipe for a face to read keys from or write its transcript into, and a pseudo-terminal
// for one that reads a person's keys, both drained without waiting.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace toolrate::testing {

// Everything written to `fd` so far, without waiting for more.
inline std::string drainFd(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  return bytes;
}

inline void sendTo(int fd, std::string_view bytes) {
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
}

class Pipe {
 public:
  Pipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) ADD_FAILURE() << "no pipe";
    readEnd = ends[0];
    writeEnd = ends[1];
  }
  ~Pipe() {
    closeWriteEnd();
    close(readEnd);
  }
  void send(std::string_view bytes) { sendTo(writeEnd, bytes); }
  void closeWriteEnd() {
    if (writeEnd >= 0) close(writeEnd);
    writeEnd = -1;
  }
  std::string drain() { return drainFd(readEnd); }

  int readEnd = -1;
  int writeEnd = -1;
};

// The program's side is `terminal`; the person's keys go into `keyboard`, which also shows what
// the program wrote to its terminal.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    keyboard = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (keyboard < 0 || grantpt(keyboard) != 0 || unlockpt(keyboard) != 0) {
      ADD_FAILURE() << "no pseudo-terminal";
      return;
    }
    terminal = open(ptsname(keyboard), O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  ~PseudoTerminal() {
    close(terminal);
    close(keyboard);
  }
  void type(std::string_view bytes) { sendTo(keyboard, bytes); }
  std::string shown() { return drainFd(keyboard); }

  int keyboard = -1;
  int terminal = -1;
};

}  // namespace toolrate::testing
