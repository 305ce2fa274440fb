// The errno table, pinned for every errno value Linux has: a refused create, write or serial
// open ends the run with the same code whatever the table's form.
#include "report/errno_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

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

TEST(ErrnoErrors, EveryErrnoGivesItsCodeForEachCall) {
  for (int value = 1; value < kPastLastErrno; ++value) {
    SCOPED_TRACE(testing::Message() << "errno " << value << " (" << std::strerror(value) << ")");
    const Row& row = expectedRow(value);
    EXPECT_EQ(errorNumber(errorForErrno(FailedCall::DiskCreate, value)), row.diskCreate);
    EXPECT_EQ(errorNumber(errorForErrno(FailedCall::DiskWrite, value)), row.diskWrite);
    EXPECT_EQ(errorNumber(errorForErrno(FailedCall::SerialOpen, value)), row.serialOpen);
  }
}

}  // namespace
}  // namespace toolrate
