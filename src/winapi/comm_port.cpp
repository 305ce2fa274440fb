/*
 * Opens a COM port for writing, sets it for the report, sends the bytes straight through and gives
 * the port its own settings back. openCommPort() reads the port's state and timeouts before it
 * changes either, and hands those copies and the open handle to a CommPort, which owns them until
 * close().
 */
#include "winapi/comm_port.h"

#include <windows.h>

#include <string>

#include "report/serial_settings.h"
#include "runtime/run_ending.h"
#include "windows/port_settings.h"
#include "windows/system_errors.h"

namespace toolrate {
namespace {

// The caller passes a copy of the state it found, so fields not set here keep the port's own
// values. XON/XOFF is off both ways, which leaves flow control to the signal lines.
void applyCommSettings(DCB& dcb, const CommSettings& comm) {
  dcb.BaudRate = comm.baudRate;
  dcb.ByteSize = comm.byteSize;
  dcb.Parity = comm.parity;
  dcb.StopBits = comm.stopBits;
  dcb.fBinary = TRUE;
  dcb.fParity = comm.checkParity;
  dcb.fOutxCtsFlow = comm.ctsFlow;
  dcb.fOutxDsrFlow = comm.dsrFlow;
  dcb.fDtrControl = DTR_CONTROL_ENABLE;
  dcb.fRtsControl = comm.rtsHandshake ? RTS_CONTROL_HANDSHAKE
                    : comm.rtsOn      ? RTS_CONTROL_ENABLE
                                      : RTS_CONTROL_DISABLE;
  dcb.fOutX = FALSE;
  dcb.fInX = FALSE;
}

class CommPort : public ReportTarget {
 public:
  CommPort(HANDLE port, const DCB& found, const COMMTIMEOUTS& foundTimeouts, bool lineFeed)
      : port_(port), found_(found), foundTimeouts_(foundTimeouts), lineFeed_(lineFeed) {}
  // Quiet, because a destructor must not throw; after an earlier close() this does nothing.
  ~CommPort() override { close(true); }

  void write(std::string_view item) override { send(item); }
  void endLine() override { send(lineFeed_ ? "\r\n" : "\r"); }
  std::uint16_t column() const override { return 0; }
  void close(bool quietly) override {
    if (port_ == nullptr) return;
    // Waits until the bytes are sent: with the old settings put back sooner, the last of them
    // could go out at the wrong speed.
    FlushFileBuffers(port_);
    const bool putBack = SetCommState(port_, &found_) && SetCommTimeouts(port_, &foundTimeouts_);
    const bool closed = CloseHandle(port_);
    // Cleared before the raise below, so that the destructor does not close the handle a second
    // time.
    port_ = nullptr;
    if (!quietly && !(putBack && closed)) raiseRunError(RunError::DeviceFault);
  }

 private:
  // A byte the line did not take within the CTS waiting time: 24; a line that fails: 57.
  void send(std::string_view bytes) {
    DWORD written = 0;
    if (!WriteFile(port_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
      raiseRunError(RunError::DeviceFault);
    }
    // WriteFile() succeeds even when its time runs out and only counts fewer bytes, say 3 of 10,
    // so the count is what shows a timeout.
    if (written < bytes.size()) raiseRunError(RunError::DeviceTimeout);
  }

  HANDLE port_;
  DCB found_;
  COMMTIMEOUTS foundTimeouts_;
  bool lineFeed_;
};

}  // namespace

std::unique_ptr<ReportTarget> openCommPort(int port, std::string_view settings, const RunControl&) {
  const std::optional<SerialSettings> parsed = parseSerialSettings(settings);
  if (!parsed) raiseRunError(RunError::BadName);
  const std::wstring name = L"\\\\.\\COM" + std::to_wstring(port);
  const HANDLE handle =
      CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    raiseRunError(portInUse(GetLastError()) ? RunError::InUse : RunError::DeviceUnavailable);
  }
  DCB found{};
  found.DCBlength = sizeof found;
  COMMTIMEOUTS foundTimeouts{};
  if (!GetCommState(handle, &found) || !GetCommTimeouts(handle, &foundTimeouts)) {
    CloseHandle(handle);
    raiseRunError(RunError::DeviceUnavailable);  // no serial port of that name
  }
  const CommSettings comm = commSettingsOf(*parsed);
  DCB wanted = found;
  applyCommSettings(wanted, comm);
  COMMTIMEOUTS timeouts{};
  // The multiplier for each byte stays 0, so one limit holds for a whole write, whatever its
  // length.
  timeouts.WriteTotalTimeoutConstant = comm.writeTimeout;
  if (!SetCommState(handle, &wanted) || !SetCommTimeouts(handle, &timeouts)) {
    // No CommPort owns the handle yet, so the settings are put back and the handle closed here.
    SetCommState(handle, &found);
    CloseHandle(handle);
    raiseRunError(RunError::BadName);
  }
  return std::make_unique<CommPort>(handle, found, foundTimeouts, parsed->lineFeed);
}

}  // namespace toolrate
