// The system's devices for a report: the real file system, CUPS print jobs and the
// machine's serial lines; the screen is added by the dialogue (dialogue/screen_target.h).
#pragma once

#include "report/report_devices.h"

namespace toolrate {

ReportDevices systemReportDevices();
// The real file-system calls: open(2), flock(2), ftruncate(2), write(2), fstat(2), close(2).
FileSystem& systemFileSystem();
// The system's print service and serial lines, with `files` for the file system.
ReportDevices systemReportDevicesWith(FileSystem& files);

}  // namespace toolrate
