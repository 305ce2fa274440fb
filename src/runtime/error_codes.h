// The run-time errors of the program, named by what went wrong. The number of each is the
// code that the error line shows and the exit status carries; the manual page lists them all.
#pragma once

#include <array>
#include <cstdint>

namespace toolrate {

enum class RunError : std::uint16_t {
  InvalidArgument = 5,     // an argument out of range, or an invalid arithmetic operation
  Overflow = 6,            // a result or a reply number too large for single precision
  OutOfMemory = 7,         // no memory left for what the run needs
  DivisionByZero = 11,     // a zero divisor, 0/0 included
  DeviceTimeout = 24,      // no print service answers, or a serial line takes nothing in time
  OutOfPaper = 27,         // kept for its number: the print service queues, never reports it
  OtherFailure = 51,       // any failure that has no code of its own
  FileNotFound = 53,       // the report file is gone while it is written
  WriteToKeyboard = 54,    // a write to the keyboard, which only reads
  InUse = 55,              // a report file or serial line held by another run or program
  DeviceFault = 57,        // an input/output error, or a print job or serial line refusing
  DiskFull = 61,           // no room left, or a write taken only in part
  BadName = 64,            // an empty report name, or a bad serial line setting
  TooManyFiles = 67,       // no file descriptor left, for the process or the system
  DeviceUnavailable = 68,  // the serial line is missing or is not a serial line
  WriteProtected = 70,     // a read-only file system
  DriveNotReady = 71,      // kept for its number: Linux reports no such condition
  DiskMediaFault = 72,     // kept for its number: Linux reports no such condition
  NotSameDevice = 74,      // an operation across two file systems
  AccessDenied = 75,       // no permission, a directory or a running program of that name
  PathNotFound = 76,       // a directory of the path is missing or is not a directory
};

// Every value, in ascending order.
inline constexpr std::array kAllRunErrors = {
    RunError::InvalidArgument, RunError::Overflow,      RunError::OutOfMemory,
    RunError::DivisionByZero,  RunError::DeviceTimeout, RunError::OutOfPaper,
    RunError::OtherFailure,    RunError::FileNotFound,  RunError::WriteToKeyboard,
    RunError::InUse,           RunError::DeviceFault,   RunError::DiskFull,
    RunError::BadName,         RunError::TooManyFiles,  RunError::DeviceUnavailable,
    RunError::WriteProtected,  RunError::DriveNotReady, RunError::DiskMediaFault,
    RunError::NotSameDevice,   RunError::AccessDenied,  RunError::PathNotFound,
};

// The number that the error line shows and the exit status carries.
constexpr std::uint16_t errorNumber(RunError error) {
  return static_cast<std::uint16_t>(error);
}

}  // namespace toolrate
