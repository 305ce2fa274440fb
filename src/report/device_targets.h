// The three small device targets: "SCRN:" (the report on the screen), "NULL:" (nowhere) and
// "KYBD:" (the keyboard, which refuses every write).
#pragma once

#include <memory>

#include "report/report_target.h"
#include "screen/text_screen.h"

namespace toolrate {

std::unique_ptr<ReportTarget> openScreenTarget(TextScreen& screen);
std::unique_ptr<ReportTarget> openNullTarget();
std::unique_ptr<ReportTarget> openKeyboardTarget();

}  // namespace toolrate
