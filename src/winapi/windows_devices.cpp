/*
 * The spooler and port openers are passed on uncalled, so no printer opens here.
 */
#include "winapi/windows_devices.h"

#include "winapi/comm_port.h"
#include "winapi/spooler_job.h"
#include "winapi/windows_file_system.h"

namespace toolrate {

ReportDevices windowsReportDevices() {
  return {windowsFileSystem(), startSpoolerJob, openCommPort, {}};
}

}  // namespace toolrate
