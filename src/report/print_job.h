// One print job that a printer target streams its bytes into, and the CUPS job behind it.
#pragma once

#include <memory>
#include <string_view>

#include "runtime/run_control.h"

namespace toolrate {

class PrintJob {
 public:
  virtual ~PrintJob() = default;
  // Hands the bytes to the print service before it returns; 57 when they cannot go.
  virtual void send(std::string_view bytes) = 0;
  // Ends the job so that it prints; `quietly` ignores a failure (57 otherwise, also for a
  // job that the service lost before it was complete).
  virtual void finish(bool quietly) = 0;
};

// A raw job on the CUPS destination named LPTn, or for printer 1 without one, on the
// default destination: 24 when there is no such destination or no print service, 57 when
// the service refuses the job or leaves a call unanswered too long. A printer target starts
// it at its first byte; while a call waits for the service, SIGTERM or SIGHUP in `control`
// ends the run.
std::unique_ptr<PrintJob> startCupsJob(int printer, const RunControl& control);

}  // namespace toolrate
