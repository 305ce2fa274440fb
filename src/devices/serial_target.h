// The serial report target on a given device node, so that tests can stand a
// pseudo-terminal in for the machine's port.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "report/report_target.h"
#include "runtime/run_control.h"

namespace toolrate {

// Serial ports COM1:, COM2: (port 1-2) with the settings after the colon; 64, 68, 55.
std::unique_ptr<ReportTarget> openSerialTarget(int port, std::string_view settings,
                                               const RunControl& control);
// `settings` is the text after the colon; a bad field ends the run with 64 before the line
// is touched.
std::unique_ptr<ReportTarget> openSerialTargetAt(const std::string& device,
                                                 std::string_view settings,
                                                 const RunControl& control);

}  // namespace toolrate
