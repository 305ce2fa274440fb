// A serial line opened for the report: the device node, its termios settings and the lock
// that keeps a second user off it. Failures end the run with the device codes.
#pragma once

#include <termios.h>

#include <memory>
#include <string>
#include <string_view>

#include "report/serial_settings.h"
#include "runtime/run_control.h"

namespace toolrate {

// Makes `tio` a raw line with the speed, framing and hand-shake of `settings`.
void applySerialSettings(termios& tio, const SerialSettings& settings);

class SerialPort {
 public:
  // Opens the line and sets it from `settings`: 68 when there is no such line or it is not
  // a serial line, 55 when another process holds it. A byte that waits for the line checks
  // `control` for a signal that ends the run.
  static std::unique_ptr<SerialPort> open(const std::string& path, const SerialSettings& settings,
                                          const RunControl& control);
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Each byte is its own write. A line that takes nothing within the CTS waiting time
  // ends the run with 24, a line that fails with 57.
  void send(std::string_view bytes);
  // Puts the line's settings back as they were found, releases the lock and closes;
  // `quietly` ignores a failure to close.
  void close(bool quietly);

 private:
  SerialPort(int fd, const termios& found, int waitMs, const RunControl& control)
      : fd_(fd), found_(found), waitMs_(waitMs), control_(control) {}
  void sendByte(char byte);

  int fd_;
  termios found_;  // the line's settings before the run set its own
  int waitMs_;     // how long a byte may wait for the line; -1 without limit
  const RunControl& control_;
};

}  // namespace toolrate
