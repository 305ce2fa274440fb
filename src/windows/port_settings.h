// What Windows' spooler and serial ports take from the report's device names: which printer
// serves a port, and a serial port's settings as the fields of a DCB. Pure, so that both are
// tested on every build.
#pragma once

#include <cstdint>
#include <string_view>

#include "report/serial_settings.h"

namespace toolrate {

// Whether a printer's port list (PRINTER_INFO_2's pPortName: "LPT1:" or "LPT1:,USB001")
// names printer port `printer` (LPT1: to LPT3:), in any case.
bool portListNames(std::u16string_view ports, int printer);

// A serial port's settings as a DCB holds them (winbase.h's numbering).
struct CommSettings {
  std::uint32_t baudRate = 0;
  std::uint8_t byteSize = 0;
  std::uint8_t parity = 0;    // NOPARITY 0, ODDPARITY 1, EVENPARITY 2, MARK 3, SPACE 4
  std::uint8_t stopBits = 0;  // ONESTOPBIT 0, TWOSTOPBITS 2
  bool checkParity = false;   // fParity: PE
  bool ctsFlow = false;       // fOutxCtsFlow: CS
  bool dsrFlow = false;       // fOutxDsrFlow: DS
  bool rtsOn = true;          // fRtsControl enabled, unless RS (or handshake when CS)
  bool rtsHandshake = false;  // fRtsControl handshake: CS
  // How long one write may wait for the line, in milliseconds; 0 without limit.
  std::uint32_t writeTimeout = 0;
  bool operator==(const CommSettings&) const = default;
};

CommSettings commSettingsOf(const SerialSettings& settings);

}  // namespace toolrate
