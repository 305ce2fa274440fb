// The system's devices for a report: the real file system, CUPS print jobs and the
// machine's serial lines.
#pragma once

#include "report/report_devices.h"

namespace toolrate {

ReportDevices systemReportDevices();
// The system's print service and serial lines, with `files` for the file system.
ReportDevices systemReportDevicesWith(FileSystem& files);

}  // namespace toolrate
