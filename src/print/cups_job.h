// Print jobs through the print service (CUPS), for the system's report devices.
#pragma once

#include <memory>

#include "report/print_job.h"
#include "runtime/run_control.h"

namespace toolrate {

// A plain-text job on the CUPS destination named LPTn, or for printer 1 without one, on the
// default destination: 24 when there is no such destination or no print service, 57 when
// the service refuses the job or leaves a call unanswered too long. A printer target starts
// it at its first byte; while a call waits for the service, SIGTERM or SIGHUP in `control`
// ends the run.
std::unique_ptr<PrintJob> startCupsJob(int printer, const RunControl& control);

}  // namespace toolrate
