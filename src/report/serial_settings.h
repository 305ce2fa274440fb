// The settings that follow "COM1:" or "COM2:" in a report name: speed, parity, data bits,
// stop bits and the options, read without touching any port.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace toolrate {

enum class Parity { None, Odd, Even, Mark, Space };

struct SerialSettings {
  int speed = 300;  // bits per second, one of 75 ... 9600
  Parity parity = Parity::Even;
  int dataBits = 7;                      // 5 to 8
  int stopBits = 2;                      // 1 or 2; 1 by default at 75 and 110
  bool suppressRts = false;              // RS
  std::optional<std::uint16_t> cts;      // CS, with its waiting time in milliseconds
  std::optional<std::uint16_t> dsr;      // DS
  std::optional<std::uint16_t> carrier;  // CD
  bool lineFeed = false;                 // LF: a line end is CR LF instead of CR
  bool parityCheck = false;              // PE

  bool operator==(const SerialSettings&) const = default;
};

// The waiting time of a hand-shake option typed without a number.
inline constexpr std::uint16_t kDefaultHandshakeMs = 1000;

// Fields are separated by commas and each may be left out (empty). Letters may be in either
// case and spaces around a field are ignored. Nothing when a field is not one of the
// accepted forms.
std::optional<SerialSettings> parseSerialSettings(std::string_view text);

}  // namespace toolrate
