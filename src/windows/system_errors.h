// What Windows' error codes (GetLastError) mean for the report: the file-system failure class
// of each, the same classes as errno's on Linux. Pure, so that the table is tested on every
// build.
#pragma once

#include <cstdint>

#include "report/file_system.h"

namespace toolrate {

// The class of a Windows error code from creating, locking, writing or closing a file; Other
// for a code the table does not name, None for 0 (ERROR_SUCCESS).
FileFault fileFaultOf(std::uint32_t systemError);

// Opening a serial port: whether the code says the port is held by another program (an open
// port is exclusive on Windows) rather than absent or no port at all.
bool portInUse(std::uint32_t systemError);

}  // namespace toolrate
