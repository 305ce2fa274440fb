// Terminal modes that cannot be read: the run says so, and neither changes nor restores them.
#include "console/terminal_modes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
}  // namespace toolrate
