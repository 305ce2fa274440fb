#include "report/report_target.h"
#include "runtime/run_ending.h"
// PLACEHOLDER: printers are being built.
namespace toolrate {
std::unique_ptr<ReportTarget> openPrinterTarget(int) { raiseRunError(24); }
}  // namespace toolrate
