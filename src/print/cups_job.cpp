// Print jobs through CUPS: a job whose one document, plain text, is streamed chunk by chunk as
// the report is written, so that the service holds every byte the moment it is written. As
// text the report goes through the queue's own filters, which make pages of it for a printer
// that takes no plain text (a PDF printer, a driverless one); a raw queue still gets the bytes.
// (libcups ignores SIGPIPE once it connects, so a service that went away fails the write
// instead of killing the process.)
#include <memory>
#include <string>

#include "print/cups_job.h"
#include "print/cups_library.h"
#include "runtime/run_ending.h"

namespace toolrate {
namespace {

constexpr int kConnectTimeoutMs = 10000;
constexpr const char* kJobTitle = "toolrate report";
// IPP's class of successful statuses; everything else, and the library's own negative
// statuses for a connection that broke, is a job that did not complete.
constexpr int kLastSuccessfulStatus = 0x00FF;

bool succeeded(ipp_status_t status) {
  return status >= IPP_STATUS_OK && status <= kLastSuccessfulStatus;
}

// A print service that stops answering would hold a call for libcups' own minute, deaf to
// SIGTERM: each wait is cut into slices, after each of which the run's signals are looked at,
// and a call left unanswered for kUnansweredLimit slices is given up as a lost job.
constexpr double kAnswerSliceSeconds = 0.25;
constexpr int kUnansweredLimit = 40;  // ten seconds

struct ServiceWait {
  const CupsLibrary& cups;
  const RunControl& control;
  int unansweredSlices = 0;  // of the call now waiting; reset before each call

  // Asked by libcups at each slice that a call goes unanswered: 1 waits on, 0 gives it up.
  static int keepWaiting(http_t*, void* data) {
    auto& wait = *static_cast<ServiceWait*>(data);
    if (wait.control.terminationPending()) return 0;
    return ++wait.unansweredSlices < kUnansweredLimit ? 1 : 0;
  }
  void beginCall() { unansweredSlices = 0; }
  // A call that failed: a signal that cut it short ends the run as that signal; otherwise
  // `what` failed, for the service's reason, or because it stopped answering.
  [[noreturn]] void fail(RunError error, const std::string& what) {
    control.checkTermination();
    if (unansweredSlices >= kUnansweredLimit) {
      raiseSystemError(error, "the print service stopped answering");
    }
    // A status left over from a call that went well says nothing of this one.
    const ipp_status_t status = cups.cupsLastError();
    raiseSystemError(error, succeeded(status) ? what : what + ": " + cups.cupsLastErrorString());
  }
};

// The destination's name: LPTn itself, or for printer 1 the default one. The list is asked
// for over the job's own connection, under its wait, so that a service that answers nothing
// is given up within that one allowance (a lookup by name would go on to search everywhere
// for a minute, deaf to the run's signals).
std::string destinationFor(const CupsLibrary& cups, http_t* http, ServiceWait& wait, int printer) {
  const std::string own = "LPT" + std::to_string(printer);
  wait.beginCall();
  cups_dest_t* dests = nullptr;
  const int count = cups.cupsGetDests2(http, &dests);
  const cups_dest_t* dest = cups.cupsGetDest(own.c_str(), nullptr, count, dests);
  if (!dest && printer == 1) dest = cups.cupsGetDest(nullptr, nullptr, count, dests);
  std::string name = dest ? dest->name : "";
  cups.cupsFreeDests(count, dests);
  if (!name.empty()) return name;
  // Nothing answers on that port.
  if (count == 0 && !succeeded(cups.cupsLastError())) {
    wait.fail(RunError::DeviceTimeout, "the print service gave no printers");
  }
  raiseSystemError(RunError::DeviceTimeout,
                   "no printer named " + own + (printer == 1 ? " and no default printer" : ""));
}

class CupsJob final : public PrintJob {
 public:
  CupsJob(const CupsLibrary& cups, http_t* http, const std::string& destination, int job,
          std::unique_ptr<ServiceWait> wait)
      : cups_(cups),
        http_(http),
        resource_("/printers/" + destination),
        requestId_(destination + "-" + std::to_string(job)),
        wait_(std::move(wait)) {}
  ~CupsJob() override { finish(true); }
  CupsJob(const CupsJob&) = delete;
  CupsJob& operator=(const CupsJob&) = delete;

  void send(std::string_view bytes) override {
    if (bytes.empty()) return;
    wait_->beginCall();
    // Without the flush libcups would keep small writes in its buffer.
    if (cups_.cupsWriteRequestData(http_, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE ||
        cups_.httpFlushWrite(http_) < 0)
      wait_->fail(RunError::DeviceFault, "the print service took no more of the job");
  }

  // The response to the document is the service's word that it holds the whole job. A
  // connection that broke leaves no response at all, and then the library's last status is
  // still that of the request before, a success: so the response itself is what counts.
  void finish(bool quietly) override {
    if (!http_) return;
    wait_->beginCall();
    ipp_t* response = cups_.cupsGetResponse(http_, resource_.c_str());
    const bool complete = response && succeeded(cups_.ippGetStatusCode(response));
    cups_.ippDelete(response);
    cups_.httpClose(http_);
    http_ = nullptr;
    if (complete || quietly) return;
    wait_->fail(RunError::DeviceFault,
                response ? "the print service refused the job" : "the print service lost the job");
  }

  std::string requestId() const override { return requestId_; }

 private:
  const CupsLibrary& cups_;
  http_t* http_;
  std::string resource_;  // the destination's, where the document was sent
  std::string requestId_;
  std::unique_ptr<ServiceWait> wait_;  // where libcups' slices look, as long as the connection
};

// Closes the connection unless a job has taken it over.
struct ConnectionGuard {
  const CupsLibrary& cups;
  http_t* http;
  ~ConnectionGuard() {
    if (http) cups.httpClose(http);
  }
};

}  // namespace

std::unique_ptr<PrintJob> startCupsJob(int printer, const RunControl& control) {
  const CupsLibrary* library = cupsLibrary();
  // No client library, so no print service either.
  if (!library) {
    raiseSystemError(RunError::DeviceTimeout, "the print service's library cannot be loaded");
  }
  const CupsLibrary& cups = *library;
  ConnectionGuard connection{
      cups, cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                              cups.cupsEncryption(), 1, kConnectTimeoutMs, nullptr)};
  if (!connection.http) {
    control.checkTermination();
    raiseSystemError(RunError::DeviceTimeout,
                     std::string("no print service answers at ") + cups.cupsServer());
  }
  auto wait = std::make_unique<ServiceWait>(ServiceWait{cups, control});
  cups.httpSetTimeout(connection.http, kAnswerSliceSeconds, ServiceWait::keepWaiting, wait.get());
  const std::string destination = destinationFor(cups, connection.http, *wait, printer);
  const int job = cups.cupsCreateJob(connection.http, destination.c_str(), kJobTitle, 0, nullptr);
  // Refused: the destination is stopped, not accepting or not allowed.
  if (job == 0) wait->fail(RunError::DeviceFault, "the job was refused");
  if (cups.cupsStartDocument(connection.http, destination.c_str(), job, "report", CUPS_FORMAT_TEXT,
                             1) != HTTP_STATUS_CONTINUE) {
    const std::string reason = cups.cupsLastErrorString();
    cups.cupsCancelJob2(connection.http, destination.c_str(), job, 0);  // no empty job left behind
    raiseSystemError(RunError::DeviceFault, "the report was refused: " + reason);
  }
  auto started =
      std::make_unique<CupsJob>(cups, connection.http, destination, job, std::move(wait));
  connection.http = nullptr;
  return started;
}

}  // namespace toolrate
