#include "report/errno_errors.h"

#include <cerrno>
#include <utility>

namespace toolrate {
namespace {

// errno to the program's codes, by the meaning of the condition.
constexpr std::pair<int, RunError> kErrorCodes[] = {
    {ENOENT, RunError::PathNotFound},
    {ENOTDIR, RunError::PathNotFound},  // a file stands where a directory should
    {EACCES, RunError::AccessDenied},
    {EPERM, RunError::AccessDenied},
    {EISDIR, RunError::AccessDenied},   // a directory of that name
    {ETXTBSY, RunError::AccessDenied},  // a program that is running
    {EROFS, RunError::WriteProtected},
    {EMFILE, RunError::TooManyFiles},
    {ENFILE, RunError::TooManyFiles},
    {ENOMEM, RunError::OutOfMemory},
    {ENOSPC, RunError::DiskFull},
    {EDQUOT, RunError::DiskFull},  // the user's share of it
    {EFBIG, RunError::DiskFull},   // the file-size limit
    {EIO, RunError::DeviceFault},
    {EXDEV, RunError::NotSameDevice},
};

RunError serialOpenError(int error) {
  switch (error) {
    case EBUSY:
      return RunError::InUse;  // another process set the line exclusive
    case EACCES:
    case EPERM:
      return RunError::AccessDenied;
    default:
      // ENOENT, ENXIO, ENODEV, EIO: the machine has no such line.
      return RunError::DeviceUnavailable;
  }
}

RunError fileError(int errnoValue) {
  for (const auto& [value, code] : kErrorCodes) {
    if (value == errnoValue) return code;
  }
  return RunError::OtherFailure;
}

}  // namespace

RunError errorForErrno(FailedCall call, int errnoValue) {
  return call == FailedCall::SerialOpen ? serialOpenError(errnoValue) : fileError(errnoValue);
}

}  // namespace toolrate
