#include "windows/system_errors.h"

namespace toolrate {
namespace {

struct ErrorRow {
  std::uint32_t code;  // the Win32 error code, as winerror.h numbers it
  FileFault fault;
};

// By meaning, as errno's table on Linux: a missing directory or drive is not found, a
// directory or a running program of that name is access denied, a sharing or lock violation
// is another run holding the file. The drive and media faults have no class of their own yet
// and end as device errors.
// clang-format off
constexpr ErrorRow kRows[] = {
    {2,    FileFault::NotFound},       // ERROR_FILE_NOT_FOUND
    {3,    FileFault::NotFound},       // ERROR_PATH_NOT_FOUND
    {15,   FileFault::NotFound},       // ERROR_INVALID_DRIVE
    {18,   FileFault::NotFound},       // ERROR_NO_MORE_FILES
    {53,   FileFault::NotFound},       // ERROR_BAD_NETPATH
    {67,   FileFault::NotFound},       // ERROR_BAD_NET_NAME
    {161,  FileFault::NotFound},       // ERROR_BAD_PATHNAME
    {267,  FileFault::NotFound},       // ERROR_DIRECTORY: a file stands for a directory
    {5,    FileFault::AccessDenied},   // ERROR_ACCESS_DENIED, a directory of that name too
    {16,   FileFault::AccessDenied},   // ERROR_CURRENT_DIRECTORY
    {65,   FileFault::AccessDenied},   // ERROR_NETWORK_ACCESS_DENIED
    {19,   FileFault::ReadOnly},       // ERROR_WRITE_PROTECT
    {4,    FileFault::TooManyFiles},   // ERROR_TOO_MANY_OPEN_FILES
    {8,    FileFault::OutOfMemory},    // ERROR_NOT_ENOUGH_MEMORY
    {14,   FileFault::OutOfMemory},    // ERROR_OUTOFMEMORY
    {1450, FileFault::OutOfMemory},    // ERROR_NO_SYSTEM_RESOURCES
    {17,   FileFault::NotSameDevice},  // ERROR_NOT_SAME_DEVICE
    {32,   FileFault::Locked},         // ERROR_SHARING_VIOLATION
    {33,   FileFault::Locked},         // ERROR_LOCK_VIOLATION
    {39,   FileFault::DiskFull},       // ERROR_HANDLE_DISK_FULL
    {112,  FileFault::DiskFull},       // ERROR_DISK_FULL
    {1295, FileFault::DiskFull},       // ERROR_DISK_QUOTA_EXCEEDED
    {21,   FileFault::DeviceError},    // ERROR_NOT_READY
    {23,   FileFault::DeviceError},    // ERROR_CRC
    {25,   FileFault::DeviceError},    // ERROR_SEEK
    {26,   FileFault::DeviceError},    // ERROR_NOT_DOS_DISK
    {27,   FileFault::DeviceError},    // ERROR_SECTOR_NOT_FOUND
    {29,   FileFault::DeviceError},    // ERROR_WRITE_FAULT
    {30,   FileFault::DeviceError},    // ERROR_READ_FAULT
    {31,   FileFault::DeviceError},    // ERROR_GEN_FAILURE
    {1117, FileFault::DeviceError},    // ERROR_IO_DEVICE
    {995,  FileFault::Interrupted},    // ERROR_OPERATION_ABORTED: the run's end cancelled it
};
// clang-format on

}  // namespace

FileFault fileFaultOf(std::uint32_t systemError) {
  if (systemError == 0) return FileFault::None;
  for (const ErrorRow& row : kRows)
    if (row.code == systemError) return row.fault;
  return FileFault::Other;
}

bool portInUse(std::uint32_t systemError) {
  return systemError == 5 || systemError == 32;  // ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION
}

}  // namespace toolrate
