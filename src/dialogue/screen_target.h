// The report's "SCRN:" device: the report written on the run's screen.
#pragma once

#include <memory>

#include "report/report_devices.h"
#include "report/report_target.h"
#include "screen/text_screen.h"

namespace toolrate {

std::unique_ptr<ReportTarget> openScreenTarget(TextScreen& screen);
// `devices`, with "SCRN:" writing on `screen`.
ReportDevices withScreenTarget(ReportDevices devices, TextScreen& screen);

}  // namespace toolrate
