// The report's devices on Windows: the file system, LPT1: to LPT3: through the spooler and
// COM1: and COM2: through the ports of those names. The screen is the run's, handed in
// beside these (dialogue/screen_target.h).
#pragma once

#include "report/report_devices.h"

namespace toolrate {

ReportDevices windowsReportDevices();

}  // namespace toolrate
