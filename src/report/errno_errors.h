// The run-time error for each errno value that a report target's system call fails with.
// One errno means different things to different calls: ENOENT on a create is a missing
// directory, on a serial line's open a line the machine does not have.
#pragma once

#include <string>

#include "runtime/error_codes.h"

namespace toolrate {

// The calls whose errno values end the run, one column each of the errno table.
enum class FailedCall {
  DiskCreate,  // creating the report file
  DiskWrite,   // a write to the report file, or the close that ends it
  SerialOpen,  // opening a serial line's device
};

RunError errorForErrno(FailedCall call, int errnoValue);
// Ends the run with that error, the errno value (and the file or device `subject`, when not
// empty) kept for the message on standard error.
[[noreturn]] void raiseErrnoError(FailedCall call, int errnoValue, std::string subject = {});

}  // namespace toolrate
