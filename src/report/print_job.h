// One print job that a printer target streams its bytes into; report/cups_job.h starts one on
// the print service.
#pragma once

#include <string>
#include <string_view>

namespace toolrate {

class PrintJob {
 public:
  virtual ~PrintJob() = default;
  // Hands the bytes to the print service before it returns; 57 when they cannot go.
  virtual void send(std::string_view bytes) = 0;
  // Ends the job so that it prints; `quietly` ignores a failure (57 otherwise, also for a
  // job that the service lost before it was complete).
  virtual void finish(bool quietly) = 0;
  // The job as the print service names it ("OFFICE-12"), for the line after the run.
  virtual std::string requestId() const = 0;
};

}  // namespace toolrate
