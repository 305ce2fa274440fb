/*
 * Sorts a file-system failure into a run-time error by its kind alone, then ends the run with that
 * error and the system's own words.
 */
#include "report/file_faults.h"

#include <utility>

#include "runtime/run_ending.h"

namespace toolrate {

RunError errorOfFault(FileFault fault) {
  switch (fault) {
    case FileFault::NotFound:
      return RunError::PathNotFound;
    case FileFault::AccessDenied:
      return RunError::AccessDenied;
    case FileFault::ReadOnly:
      return RunError::WriteProtected;
    case FileFault::DiskFull:
      return RunError::DiskFull;
    case FileFault::DeviceError:
      return RunError::DeviceFault;
    case FileFault::TooManyFiles:
      return RunError::TooManyFiles;
    case FileFault::OutOfMemory:
      return RunError::OutOfMemory;
    case FileFault::NotSameDevice:
      return RunError::NotSameDevice;
    case FileFault::Locked:
      return RunError::InUse;
    // These three have no error of their own and fall out to OtherFailure. There is no default
    // label, so a compiler that checks enum switches can report a newly added fault.
    case FileFault::None:
    case FileFault::Interrupted:
    case FileFault::Other:
      break;
  }
  return RunError::OtherFailure;
}

// Does not test for success: a status with fault None would still end the run, as OtherFailure, so
// call it only once a call has failed.
void raiseFileFault(const FileStatus& status, std::string subject) {
  raiseSystemError(errorOfFault(status.fault), status.systemText, std::move(subject));
}

}  // namespace toolrate
