// COM1: and COM2: as report targets: bytes straight to the line, CR (and LF with the LF
// option) for a line end, and a column that stays 0.
#include "devices/serial_target.h"

#include "devices/serial_port.h"
#include "report/serial_settings.h"
#include "runtime/run_ending.h"

namespace toolrate {
namespace {

class SerialTarget : public ReportTarget {
 public:
  SerialTarget(std::unique_ptr<SerialPort> port, bool lineFeed)
      : port_(std::move(port)), lineFeed_(lineFeed) {}

  void write(std::string_view item) override { port_->send(item); }
  void endLine() override { port_->send(lineFeed_ ? "\r\n" : "\r"); }
  std::uint16_t column() const override { return 0; }
  void close(bool quietly) override { port_->close(quietly); }

 private:
  std::unique_ptr<SerialPort> port_;
  bool lineFeed_;
};

}  // namespace

std::unique_ptr<ReportTarget> openSerialTargetAt(const std::string& device,
                                                 std::string_view settings,
                                                 const RunControl& control) {
  const std::optional<SerialSettings> parsed = parseSerialSettings(settings);
  if (!parsed) raiseRunError(RunError::BadName);
  return std::make_unique<SerialTarget>(SerialPort::open(device, *parsed, control),
                                        parsed->lineFeed);
}

// COM1: is the machine's first serial line, COM2: its second.
std::unique_ptr<ReportTarget> openSerialTarget(int port, std::string_view settings,
                                               const RunControl& control) {
  return openSerialTargetAt("/dev/ttyS" + std::to_string(port - 1), settings, control);
}

}  // namespace toolrate
