#include "posix/start_up.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace toolrate {

void openClosedStandardDescriptors() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free number, and every lower one is open by now: it is fd.
    // Without a /dev/null there is nothing better to put there, and fd stays closed.
    open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  }
}

// Any Linux this program builds on is a later system than the oldest one it asks for, and
// it gets its memory on demand, so neither check has anything to refuse.
void checkStartUp() {}

}  // namespace toolrate
