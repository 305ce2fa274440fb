// The printer report target over any print job, so that its line rules can be tested
// without a print service.
#pragma once

#include <memory>

#include "report/print_job.h"
#include "report/report_target.h"

namespace toolrate {

// The printer's own 80-character line: an item that does not fit in the rest of the line
// and is at most 80 long starts a new one; the 80th character ends the line at once.
std::unique_ptr<ReportTarget> makePrinterTarget(std::unique_ptr<PrintJob> job);

}  // namespace toolrate
