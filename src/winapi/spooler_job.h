// A printer target's job on the Windows spooler: LPTn: prints on the printer whose port is
// LPTn:, else on the default printer; the bytes go to it as they are written (the RAW
// datatype, or TEXT where the printer's processor takes no RAW), and closing the report
// ends the document. No printer: 24; a job the spooler refuses: 57.
#pragma once

#include <memory>

#include "report/print_job.h"
#include "runtime/run_control.h"

namespace toolrate {

std::unique_ptr<PrintJob> startSpoolerJob(int printer, const RunControl& control);

}  // namespace toolrate
