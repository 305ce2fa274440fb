#include "winapi/spooler_job.h"

#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "runtime/run_ending.h"
#include "windows/port_settings.h"

namespace toolrate {
namespace {

constexpr DWORD kInvalidDatatype = 1804;  // ERROR_INVALID_DATATYPE

// The printer mapped to port LPTn:, else the default printer; empty for none.
std::wstring printerFor(int printer) {
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0;
  DWORD count = 0;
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
  name.resize(length > 0 ? length - 1 : 0);
  return name;
}

class SpoolerJob : public PrintJob {
 public:
  explicit SpoolerJob(HANDLE printer) : printer_(printer) {}
  ~SpoolerJob() override { end(); }

  void send(std::string_view bytes) override {
    DWORD written = 0;
    if (!WritePrinter(printer_, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                      &written) ||
        written != bytes.size()) {
      raiseRunError(RunError::DeviceFault);
    }
  }
  void finish(bool quietly) override {
    if (!end() && !quietly) raiseRunError(RunError::DeviceFault);
  }

 private:
  bool end() {
    if (printer_ == nullptr) return true;
    const bool ended = EndPagePrinter(printer_) && EndDocPrinter(printer_);
    ClosePrinter(printer_);
    printer_ = nullptr;
    return ended;
  }

  HANDLE printer_;
};

bool startDocument(HANDLE printer, const wchar_t* datatype) {
  wchar_t name[] = L"toolrate report";
  DOC_INFO_1W document{name, nullptr, const_cast<wchar_t*>(datatype)};
  return StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&document)) != 0;
}

}  // namespace

std::unique_ptr<PrintJob> startSpoolerJob(int printer, const RunControl&) {
  std::wstring name = printerFor(printer);
  HANDLE handle = nullptr;
  if (name.empty() || !OpenPrinterW(name.data(), &handle, nullptr)) {
    raiseRunError(RunError::DeviceTimeout);
  }
  bool started = startDocument(handle, L"RAW");
  if (!started && GetLastError() == kInvalidDatatype) started = startDocument(handle, L"TEXT");
  if (!started || !StartPagePrinter(handle)) {
    if (started) EndDocPrinter(handle);
    ClosePrinter(handle);
    raiseRunError(RunError::DeviceFault);
  }
  return std::make_unique<SpoolerJob>(handle);
}

}  // namespace toolrate
