// The errno table, pinned for every errno value Linux has: a refused create, write or serial
// open ends the run with the same code whatever the table's form.
#include "report/errno_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace toolrate {
namespace {

struct Row {
  int errnoValue;
  RunError diskCreate;
  RunError diskWrite;
  RunError serialOpen;
};

// The errno values with a code of their own in some column; `kOtherErrno` holds the rest.
constexpr Row kRows[] = {
    {ENOENT, RunError::PathNotFound, RunError::PathNotFound, RunError::DeviceUnavailable},
    {ENOTDIR, RunError::PathNotFound, RunError::PathNotFound, RunError::DeviceUnavailable},
    {EACCES, RunError::AccessDenied, RunError::AccessDenied, RunError::AccessDenied},
    {EPERM, RunError::AccessDenied, RunError::AccessDenied, RunError::AccessDenied},
    {EISDIR, RunError::AccessDenied, RunError::AccessDenied, RunError::DeviceUnavailable},
    {ETXTBSY, RunError::AccessDenied, RunError::AccessDenied, RunError::DeviceUnavailable},
    {EROFS, RunError::WriteProtected, RunError::WriteProtected, RunError::DeviceUnavailable},
    {EMFILE, RunError::TooManyFiles, RunError::TooManyFiles, RunError::DeviceUnavailable},
    {ENFILE, RunError::TooManyFiles, RunError::TooManyFiles, RunError::DeviceUnavailable},
    {ENOMEM, RunError::OutOfMemory, RunError::OutOfMemory, RunError::DeviceUnavailable},
    {ENOSPC, RunError::DiskFull, RunError::DiskFull, RunError::DeviceUnavailable},
    {EDQUOT, RunError::DiskFull, RunError::DiskFull, RunError::DeviceUnavailable},
    {EFBIG, RunError::DiskFull, RunError::DiskFull, RunError::DeviceUnavailable},
    {EIO, RunError::DeviceFault, RunError::DeviceFault, RunError::DeviceUnavailable},
    {EXDEV, RunError::NotSameDevice, RunError::NotSameDevice, RunError::DeviceUnavailable},
    {EBUSY, RunError::OtherFailure, RunError::OtherFailure, RunError::InUse},
};
constexpr Row kOtherErrno = {0, RunError::OtherFailure, RunError::OtherFailure,
                             RunError::DeviceUnavailable};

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
    EXPECT_EQ(errorNumber(errorForErrno(FailedCall::DiskCreate, value)),
              errorNumber(row.diskCreate));
    EXPECT_EQ(errorNumber(errorForErrno(FailedCall::DiskWrite, value)), errorNumber(row.diskWrite));
    EXPECT_EQ(errorNumber(errorForErrno(FailedCall::SerialOpen, value)),
              errorNumber(row.serialOpen));
  }
}

}  // namespace
}  // namespace toolrate
