#include "report/report_target.h"
#include "runtime/run_ending.h"
// PLACEHOLDER: serial ports are being built.
namespace toolrate {
std::unique_ptr<ReportTarget> openSerialTarget(int, std::string_view) { raiseRunError(68); }
}  // namespace toolrate
