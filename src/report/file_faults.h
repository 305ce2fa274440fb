// The run-time error for each kind of file-system failure of the report: one table for the
// creation of the report file, its writes and the close that ends it.
#pragma once

#include <string>

#include "report/file_system.h"
#include "runtime/error_codes.h"

namespace toolrate {

RunError errorOfFault(FileFault fault);
// Ends the run with that error, the system's words (and the file `subject`, when not empty)
// kept for the message on standard error.
[[noreturn]] void raiseFileFault(const FileStatus& status, std::string subject = {});

}  // namespace toolrate
