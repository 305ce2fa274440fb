// The terminal's modes at the end of a run: input typed and not taken goes with the run,
// modes that cannot be read are left alone and said so, and a crash puts back the modes of
// the terminal that was taken over.
#include "terminal/terminal_modes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "posix/signals.h"

namespace toolrate {
namespace {

TEST(TerminalModes, ModesThatCannotBeReadAreLeftAloneAndSaidSo) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);  // a descriptor without terminal modes
  ::testing::internal::CaptureStderr();
  {
    TerminalModes modes(ends[0], ends[1]);
    modes.enterRaw();
    modes.restore();
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "toolrate: the terminal's modes cannot be read (Inappropriate ioctl for device); "
            "they are left as they are\n");
  close(ends[0]);
  close(ends[1]);
}

TEST(TerminalModes, RestoringDiscardsInputNotTaken) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  {
    TerminalModes modes(slave, slave);
    modes.enterRaw();
    const char typedAhead[] = "80\r";
    ASSERT_EQ(write(master, typedAhead, 3), 3);
    int waiting = 0;
    for (int tries = 0; tries < 1000 && waiting == 0; ++tries) {
      ioctl(slave, FIONREAD, &waiting);
      if (waiting == 0) usleep(1000);
    }
    ASSERT_EQ(waiting, 3) << "the keys never reached the terminal";
    modes.restore();
    ioctl(slave, FIONREAD, &waiting);
    EXPECT_EQ(waiting, 0) << "the shell would read what the run did not take";
  }
  close(slave);
  close(master);
}

// A terminal that hung up takes no modes back: the restore says so, and keeps saying so.
TEST(TerminalModes, ARefusedRestoreIsReportedEveryTimeItIsAsked) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  {
    TerminalModes modes(slave, slave);
    modes.enterRaw();
    close(master);
    EXPECT_FALSE(modes.restore());
    EXPECT_FALSE(modes.restore()) << "a second call took the failure for success";
    EXPECT_EQ(modes.restoreFailure(),
              "toolrate: the terminal's modes could not be put back (Input/output error)");
  }
  close(slave);
}

// Another terminal's modes made while the run's are raw, as the line mode makes its own,
// leave the crash restore with the run's terminal.
TEST(TerminalModes, ACrashRestoresTheTerminalTakenOverNotOneMadeSince) {
  int master = -1;
  int slave = -1;
  int otherMaster = -1;
  int otherSlave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(openpty(&otherMaster, &otherSlave, nullptr, nullptr, nullptr), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    installSignalHandlers();
    TerminalModes modes(slave, slave);
    modes.enterRaw();
    TerminalModes other(otherSlave, otherSlave);
    std::raise(SIGABRT);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT);
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_TRUE(after.c_lflag & ECHO) << "the run's terminal was left raw";
  for (int fd : {master, slave, otherMaster, otherSlave}) close(fd);
}

}  // namespace
}  // namespace toolrate
