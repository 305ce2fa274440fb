// COM1: and COM2: as report targets on Windows: the ports of those names, set from the
// settings after the colon and given back their own settings when the report is closed.
// Absent: 68; held by another program: 55; a setting the port cannot take: 64.
#pragma once

#include <memory>
#include <string_view>

#include "report/report_target.h"
#include "runtime/run_control.h"

namespace toolrate {

std::unique_ptr<ReportTarget> openCommPort(int port, std::string_view settings,
                                           const RunControl& control);

}  // namespace toolrate
