// The printer report target over any print job, so that its line rules can be tested
// without a print service.
#pragma once

#include <functional>
#include <memory>

#include "report/print_job.h"
#include "report/report_target.h"

namespace toolrate {

// Starts the print job; ends the run when it cannot (24, 57).
using PrintJobStart = std::function<std::unique_ptr<PrintJob>()>;

// The printer's own 80-character line: an item that does not fit in the rest of the line
// and is at most 80 long starts a new one; the 80th character ends the line at once.
// The job starts at the first byte, so that the printer's failures come from the write
// that meets them, as a printer's conditions are tested when bytes are sent; a report that
// sends nothing leaves no job behind.
std::unique_ptr<ReportTarget> makePrinterTarget(PrintJobStart start);

}  // namespace toolrate
