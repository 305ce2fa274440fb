// The errno table, pinned for every errno value Linux has: a refused create, write or serial
// open ends the run with the same code whatever the table's form, and says so in the
// system's words.
#include "devices/errno_faults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "report/file_faults.h"

namespace toolrate {
namespace {

// The code of each call for an errno value.
struct Row {
  int errnoValue;
  int diskCreate;
  int diskWrite;
  int serialOpen;
};

// The errno values with a code of their own for some call; `kOtherErrno` holds the rest.
constexpr Row kRows[] = {
    {ENOENT, 76, 76, 68}, {ENOTDIR, 76, 76, 68}, {EACCES, 75, 75, 75}, {EPERM, 75, 75, 75},
    {EISDIR, 75, 75, 68}, {ETXTBSY, 75, 75, 68}, {EROFS, 70, 70, 68},  {EMFILE, 67, 67, 68},
    {ENFILE, 67, 67, 68}, {ENOMEM, 7, 7, 68},    {ENOSPC, 61, 61, 68}, {EDQUOT, 61, 61, 68},
    {EFBIG, 61, 61, 68},  {EIO, 57, 57, 68},     {EXDEV, 74, 74, 68},  {EBUSY, 51, 51, 55},
};
constexpr Row kOtherErrno = {0, 51, 51, 68};

// Linux numbers its errno values from 1 to EHWPOISON (133); a few past it cost nothing.
constexpr int kPastLastErrno = 160;

const Row& expectedRow(int errnoValue) {
  for (const Row& row : kRows)
    if (row.errnoValue == errnoValue) return row;
  return kOtherErrno;
}

// A disk report's create and writes take their code from the fault (report/file_faults.h).
TEST(ErrnoFaults, EveryErrnoGivesItsCodeForEachCall) {
  for (int value = 1; value < kPastLastErrno; ++value) {
    SCOPED_TRACE(testing::Message() << "errno " << value << " (" << std::strerror(value) << ")");
    const Row& row = expectedRow(value);
    const FileStatus status = fileStatusOf(value);
    EXPECT_FALSE(status);
    EXPECT_EQ(status.systemText, std::strerror(value));
    // A signal's cut is the caller's to act on; any other call that it reaches fails with 51.
    if (value != EINTR) {
      EXPECT_EQ(errorNumber(errorOfFault(status.fault)), row.diskCreate);
      EXPECT_EQ(errorNumber(errorOfFault(status.fault)), row.diskWrite);
    } else {
      EXPECT_EQ(status.fault, FileFault::Interrupted);
      EXPECT_EQ(errorNumber(errorOfFault(status.fault)), 51);
    }
    EXPECT_EQ(errorNumber(serialOpenError(value)), row.serialOpen);
  }
  EXPECT_TRUE(fileStatusOf(0));
}

}  // namespace
}  // namespace toolrate
