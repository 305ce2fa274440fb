#include "report/errno_errors.h"

#include <cerrno>
#include <utility>

#include "runtime/run_ending.h"

namespace toolrate {
namespace {

using enum RunError;

struct ErrnoRow {
  int errnoValue;
  RunError diskCreate;
  RunError diskWrite;
  RunError serialOpen;
};

// One row an errno value, by the meaning of its condition for each call. A serial line's
// open names only a refusal and a line held exclusive: any other failure means the machine
// has no such line (ENOENT, ENXIO, ENODEV, EIO).
// clang-format off
constexpr ErrnoRow kRows[] = {
    // errno   disk create     disk write      serial open
    {ENOENT,   PathNotFound,   PathNotFound,   DeviceUnavailable},
    {ENOTDIR,  PathNotFound,   PathNotFound,   DeviceUnavailable},  // a file stands for a directory
    {EACCES,   AccessDenied,   AccessDenied,   AccessDenied},
    {EPERM,    AccessDenied,   AccessDenied,   AccessDenied},
    {EISDIR,   AccessDenied,   AccessDenied,   DeviceUnavailable},  // a directory of that name
    {ETXTBSY,  AccessDenied,   AccessDenied,   DeviceUnavailable},  // a program that is running
    {EROFS,    WriteProtected, WriteProtected, DeviceUnavailable},
    {EMFILE,   TooManyFiles,   TooManyFiles,   DeviceUnavailable},
    {ENFILE,   TooManyFiles,   TooManyFiles,   DeviceUnavailable},
    {ENOMEM,   OutOfMemory,    OutOfMemory,    DeviceUnavailable},
    {ENOSPC,   DiskFull,       DiskFull,       DeviceUnavailable},
#ifdef EDQUOT  // not in every C library (mingw-w64's lacks it)
    {EDQUOT,   DiskFull,       DiskFull,       DeviceUnavailable},  // the user's share of the disk
#endif
    {EFBIG,    DiskFull,       DiskFull,       DeviceUnavailable},  // the file-size limit
    {EIO,      DeviceFault,    DeviceFault,    DeviceUnavailable},
    {EXDEV,    NotSameDevice,  NotSameDevice,  DeviceUnavailable},
    {EBUSY,    OtherFailure,   OtherFailure,   InUse},              // a line set exclusive
};
constexpr ErrnoRow kOtherErrno =
    {0,        OtherFailure,   OtherFailure,   DeviceUnavailable};
// clang-format on

const ErrnoRow& rowOf(int errnoValue) {
  for (const ErrnoRow& row : kRows)
    if (row.errnoValue == errnoValue) return row;
  return kOtherErrno;
}

}  // namespace

RunError errorForErrno(FailedCall call, int errnoValue) {
  const ErrnoRow& row = rowOf(errnoValue);
  switch (call) {
    case FailedCall::DiskCreate:
      return row.diskCreate;
    case FailedCall::DiskWrite:
      return row.diskWrite;
    case FailedCall::SerialOpen:
      return row.serialOpen;
  }
  return OtherFailure;  // not reached: every call has its column
}

void raiseErrnoError(FailedCall call, int errnoValue, std::string subject) {
  raiseSystemError(errorForErrno(call, errnoValue), errnoValue, std::move(subject));
}

}  // namespace toolrate
