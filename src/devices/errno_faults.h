// The meaning of each errno value for the report's devices: the file-system fault of a disk
// report's call, and the run-time error of a serial line's open. One errno means different
// things to different calls: ENOENT on a create is a missing directory, on a serial line's
// open a line the machine does not have.
#pragma once

#include "report/file_system.h"
#include "runtime/error_codes.h"

namespace toolrate {

// The fault and the system's words for `errnoValue`; no fault for 0.
FileStatus fileStatusOf(int errnoValue);
// The error that a serial line's open ends the run with.
RunError serialOpenError(int errnoValue);

}  // namespace toolrate
