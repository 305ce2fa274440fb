#include "devices/errno_faults.h"

#include <cerrno>
#include <cstring>

namespace toolrate {
namespace {

struct ErrnoRow {
  int errnoValue;
  FileFault file;
  RunError serialOpen;
};

// One row an errno value, by the meaning of its condition for each call. A serial line's
// open names only a refusal and a line held exclusive: any other failure means the machine
// has no such line (ENOENT, ENXIO, ENODEV, EIO).
// clang-format off
constexpr ErrnoRow kRows[] = {
    // errno      file                         serial open
    {ENOENT,      FileFault::NotFound,         RunError::DeviceUnavailable},
    {ENOTDIR,     FileFault::NotFound,         RunError::DeviceUnavailable},  // a file stands for a directory
    {EACCES,      FileFault::AccessDenied,     RunError::AccessDenied},
    {EPERM,       FileFault::AccessDenied,     RunError::AccessDenied},
    {EISDIR,      FileFault::AccessDenied,     RunError::DeviceUnavailable},  // a directory of that name
    {ETXTBSY,     FileFault::AccessDenied,     RunError::DeviceUnavailable},  // a program that is running
    {EROFS,       FileFault::ReadOnly,         RunError::DeviceUnavailable},
    {EMFILE,      FileFault::TooManyFiles,     RunError::DeviceUnavailable},
    {ENFILE,      FileFault::TooManyFiles,     RunError::DeviceUnavailable},
    {ENOMEM,      FileFault::OutOfMemory,      RunError::DeviceUnavailable},
    {ENOSPC,      FileFault::DiskFull,         RunError::DeviceUnavailable},
    {EDQUOT,      FileFault::DiskFull,         RunError::DeviceUnavailable},  // the user's share of the disk
    {EFBIG,       FileFault::DiskFull,         RunError::DeviceUnavailable},  // the file-size limit
    {EIO,         FileFault::DeviceError,      RunError::DeviceUnavailable},
    {EXDEV,       FileFault::NotSameDevice,    RunError::DeviceUnavailable},
    {EINTR,       FileFault::Interrupted,      RunError::DeviceUnavailable},
    {EBUSY,       FileFault::Other,            RunError::InUse},              // a line set exclusive
};
constexpr ErrnoRow kOtherErrno =
    {0,           FileFault::Other,            RunError::DeviceUnavailable};
// clang-format on

const ErrnoRow& rowOf(int errnoValue) {
  for (const ErrnoRow& row : kRows)
    if (row.errnoValue == errnoValue) return row;
  return kOtherErrno;
}

}  // namespace

FileStatus fileStatusOf(int errnoValue) {
  if (errnoValue == 0) return {};
  return {rowOf(errnoValue).file, std::strerror(errnoValue)};
}

RunError serialOpenError(int errnoValue) {
  return rowOf(errnoValue).serialOpen;
}

}  // namespace toolrate
