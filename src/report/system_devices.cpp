/*
 * Bundles a file system, the CUPS job starter and the serial line opener as a report's devices.
 */
#include "report/system_devices.h"

#include "report/cups_job.h"
#include "report/serial_target.h"

namespace toolrate {

ReportDevices systemReportDevices() {
  return systemReportDevicesWith(systemFileSystem());
}

ReportDevices systemReportDevicesWith(FileSystem& files) {
  return {files, startCupsJob, openSerialTarget};
}

}  // namespace toolrate
