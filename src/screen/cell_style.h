// How a PC attribute byte looks on a terminal: the PC palette as the terminal's ANSI colour
// numbers, blink, and on an 8-colour terminal the bright foregrounds as their dark twins in
// bold. Pure.
#pragma once

#include <cstdint>

namespace toolrate {

struct CellStyle {
  int foreground = 7;  // ANSI colour number; -1 on a terminal without colours
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool operator==(const CellStyle&) const = default;
};

// The PC numbers its colours blue, green, red from the lowest bit up; ANSI red, green, blue.
int ansiColorOf(int pcColor);

CellStyle cellStyleOf(std::uint8_t attribute, int terminalColors);

}  // namespace toolrate
