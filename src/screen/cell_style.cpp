/*
 * Cuts the attribute byte into bit fields and swaps red and blue in both colours; the terminal's
 * colour count decides whether brightness stays in the number or becomes bold.
 */
#include "screen/cell_style.h"

namespace toolrate {

int ansiColorOf(int pcColor) {
  const int blue = pcColor & 1;
  const int red = (pcColor >> 2) & 1;
  // Green and the bright bit keep their places: 9 becomes 12, 2 stays 2.
  return (pcColor & 0b1010) | (blue << 2) | red;
}

CellStyle cellStyleOf(std::uint8_t attribute, int terminalColors) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const bool bright = foreground >= 8;
  CellStyle style;
  style.blink = (attribute & 0x80) != 0;
  if (terminalColors >= 16) {
    style.foreground = ansiColorOf(foreground);
  } else {
    style.foreground = ansiColorOf(foreground & 7);
    style.bold = bright;
  }
  style.background = ansiColorOf(background);
  // Comes last so that it overrides both colours; bold and blink remain.
  if (terminalColors < 8) style.foreground = style.background = -1;
  return style;
}

}  // namespace toolrate
