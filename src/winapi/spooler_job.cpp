/*
 * Turns a printer number into a running spooler document and feeds bytes to it. startSpoolerJob
 * finds a printer, opens it and starts a document and its page; only then does a SpoolerJob take
 * over the handle, so a failure before that closes it on the spot. From there send() passes bytes
 * on, and finish() or the destructor, whichever comes first, ends page and document and closes the
 * handle.
 */
#include "winapi/spooler_job.h"

#include <windows.h>
#include <winspool.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/run_ending.h"
#include "windows/file_names.h"
#include "windows/port_settings.h"

namespace toolrate {
namespace {

constexpr DWORD kInvalidDatatype = 1804;  // ERROR_INVALID_DATATYPE

// The printer mapped to port LPTn:, else the default printer; empty for none.
std::wstring printerFor(int printer) {
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0;
  DWORD count = 0;
  // With no buffer this call only reports the bytes needed; 0 means there are no printers to look
  // through.
  EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed);
  if (needed > 0 && EnumPrintersW(flags, nullptr, 2, buffer.data(), needed, &needed, &count)) {
    const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
      const wchar_t* ports = printers[i].pPortName;
      if (ports == nullptr) continue;
      const std::wstring_view list(ports);
      if (portListNames(std::u16string(list.begin(), list.end()), printer)) {
        return printers[i].pPrinterName;
      }
    }
  }
  DWORD length = 0;
  GetDefaultPrinterW(nullptr, &length);
  if (length == 0) return {};
  std::wstring name(length, L'\0');
  if (!GetDefaultPrinterW(name.data(), &length)) return {};
  // The length counts the closing null: a name of 5 letters comes back as 6 and is cut to 5.
  name.resize(length > 0 ? length - 1 : 0);
  return name;
}

class SpoolerJob : public PrintJob {
 public:
  SpoolerJob(HANDLE printer, std::string id) : printer_(printer), id_(std::move(id)) {}
  ~SpoolerJob() override { end(); }

  void send(std::string_view bytes) override {
    DWORD written = 0;
    // A short write counts as a fault too; the rest is not sent again.
    if (!WritePrinter(printer_, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                      &written) ||
        written != bytes.size()) {
      raiseRunError(RunError::DeviceFault);
    }
  }
  void finish(bool quietly) override {
    if (!end() && !quietly) raiseRunError(RunError::DeviceFault);
  }
  std::string requestId() const override { return id_; }

 private:
  bool end() {
    // A null handle marks a job already ended, so the destructor after finish() does nothing.
    if (printer_ == nullptr) return true;
    const bool ended = EndPagePrinter(printer_) && EndDocPrinter(printer_);
    ClosePrinter(printer_);
    printer_ = nullptr;
    return ended;
  }

  HANDLE printer_;
  std::string id_;  // the printer's name and the spooler's number of the job
};

// The spooler's number of the job, 0 when it refused it.
DWORD startDocument(HANDLE printer, const wchar_t* datatype) {
  wchar_t name[] = L"toolrate report";
  DOC_INFO_1W document{name, nullptr, const_cast<wchar_t*>(datatype)};
  return StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&document));
}

}  // namespace

std::unique_ptr<PrintJob> startSpoolerJob(int printer, const RunControl&) {
  std::wstring name = printerFor(printer);
  HANDLE handle = nullptr;
  if (name.empty() || !OpenPrinterW(name.data(), &handle, nullptr)) {
    raiseRunError(RunError::DeviceTimeout);
  }
  DWORD started = startDocument(handle, L"RAW");
  // The error code is read before another call can replace it; only a refused datatype earns a
  // second try.
  if (started == 0 && GetLastError() == kInvalidDatatype) started = startDocument(handle, L"TEXT");
  if (started == 0 || !StartPagePrinter(handle)) {
    if (started != 0) EndDocPrinter(handle);
    ClosePrinter(handle);
    raiseRunError(RunError::DeviceFault);
  }
  const std::u16string printerName(name.begin(), name.end());
  // Job 12 on a printer named Office gets the id Office-12.
  return std::make_unique<SpoolerJob>(handle, utf8Of(printerName) + "-" + std::to_string(started));
}

}  // namespace toolrate
