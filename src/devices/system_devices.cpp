#include "devices/system_devices.h"

#include "devices/serial_target.h"
#include "print/cups_job.h"

namespace toolrate {

ReportDevices systemReportDevices() {
  return systemReportDevicesWith(systemFileSystem());
}

ReportDevices systemReportDevicesWith(FileSystem& files) {
  // The screen is the run's, handed in beside these (dialogue/screen_target.h).
  return {files, startCupsJob, openSerialTarget, {}};
}

}  // namespace toolrate
