// The two small device targets: "NULL:" (nowhere) and "KYBD:" (the keyboard, which refuses
// every write). "SCRN:" is the run's screen, handed in with the other devices.
#pragma once

#include <memory>

#include "report/report_target.h"

namespace toolrate {

std::unique_ptr<ReportTarget> openNullTarget();
std::unique_ptr<ReportTarget> openKeyboardTarget();

}  // namespace toolrate
