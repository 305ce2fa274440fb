/*
 * Searches a comma-separated port list for one LPT port, and translates parsed serial settings
 * into the numbers and flags of a DCB.
 */
#include "windows/port_settings.h"

#include "charset/code_page.h"

namespace toolrate {

bool portListNames(std::u16string_view ports, int printer) {
  // The number becomes a single character, so it must be a single digit. The array has no
  // terminating zero, so its size is the length to match, 5.
  const char16_t wanted[] = {u'L', u'P', u'T', static_cast<char16_t>(u'0' + printer), u':'};
  std::size_t start = 0;
  // With <=, an empty list or a trailing comma yields one empty entry, which fails the length
  // test; the next start is then past the end.
  while (start <= ports.size()) {
    std::size_t end = ports.find(u',', start);
    if (end == std::u16string_view::npos) end = ports.size();
    std::u16string_view port = ports.substr(start, end - start);
    while (!port.empty() && port.front() == u' ') port.remove_prefix(1);
    bool same = port.size() == std::size(wanted);
    for (std::size_t i = 0; same && i < port.size(); ++i) {
      // Without the 0x80 test the cast would cut U+014C down to 0x4c, an L; 0 matches no wanted
      // character.
      const char16_t c = port[i] < 0x80 ? upperCasedCode(static_cast<std::uint8_t>(port[i])) : 0;
      same = c == wanted[i];
    }
    if (same) return true;
    start = end + 1;
  }
  return false;
}

CommSettings commSettingsOf(const SerialSettings& settings) {
  CommSettings comm;
  comm.baudRate = static_cast<std::uint32_t>(settings.speed);
  comm.byteSize = static_cast<std::uint8_t>(settings.dataBits);
  switch (settings.parity) {
    case Parity::None:
      comm.parity = 0;
      break;
    case Parity::Odd:
      comm.parity = 1;
      break;
    case Parity::Even:
      comm.parity = 2;
      break;
    case Parity::Mark:
      comm.parity = 3;
      break;
    case Parity::Space:
      comm.parity = 4;
      break;
  }
  comm.stopBits = settings.stopBits == 2 ? 2 : 0;
  comm.checkParity = settings.parityCheck;
  comm.ctsFlow = settings.cts.has_value();
  comm.dsrFlow = settings.dsr.has_value();
  comm.rtsHandshake = comm.ctsFlow;
  // Handshake and plain on exclude each other; with CTS set, handshake stays on even if
  // suppressRts is set.
  comm.rtsOn = !settings.suppressRts && !comm.rtsHandshake;
  // A line held by CTS may keep a byte waiting that long; 0 ms (CS0) waits for ever.
  if (settings.cts) comm.writeTimeout = *settings.cts;
  return comm;
}

}  // namespace toolrate
