// What a report reaches outside the report channel: the file system, the print service, the
// serial lines and the run's screen. main hands in the system's (devices/system_devices.h)
// with the screen's (dialogue/screen_target.h); a test hands in fakes for what it makes fail,
// and the real ones for the rest.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "report/file_system.h"
#include "report/print_job.h"
#include "report/report_target.h"
#include "runtime/run_control.h"

namespace toolrate {

struct ReportDevices {
  FileSystem& files;
  // Starts a job on printer 1-3 at a printer target's first byte (24, 57); a call that waits
  // for the print service checks `control` for termination.
  std::function<std::unique_ptr<PrintJob>(int printer, const RunControl& control)> startPrintJob;
  // Opens serial port 1-2 with the settings after the colon (64, 68, 55); a byte that waits
  // for the line checks `control` for termination.
  std::function<std::unique_ptr<ReportTarget>(int port, std::string_view settings,
                                              const RunControl& control)>
      openSerial;
  // Opens "SCRN:", the report written on the run's screen.
  std::function<std::unique_ptr<ReportTarget>()> openScreen;
};

}  // namespace toolrate
