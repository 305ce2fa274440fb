// The PC palette on a terminal's colours.
#include "screen/cell_style.h"

#include <gtest/gtest.h>

namespace toolrate {
namespace {

// The two palettes differ in bit order: blue is bit 0 and red bit 2 on the PC, the reverse in
// ANSI. Bit 3, brightness, stays: yellow 14 (1110) becomes 11 (1011).
TEST(CellStyleTest, PcColoursToAnsi) {
  // black blue green cyan red magenta brown grey, then their bright twins
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(ansiColorOf(pc), ansi[pc]) << "PC colour " << pc;
}

// The low four bits are the foreground, the next three the background and the top bit blink: 0x94
// is red on blue, blinking. With 8 colours a bright foreground becomes its dark twin in bold; with
// 2, both colours are -1.
TEST(CellStyleTest, AttributesOnEachKindOfTerminal) {
  const struct {
    const char* name;
    std::uint8_t attribute;
    int colors;
    CellStyle style;
  } cases[] = {
      {"grey on black", 0x07, 256, {7, 0, false, false}},
      {"grey on blue", 0x17, 256, {7, 4, false, false}},
      {"red on grey", 0x74, 16, {1, 7, false, false}},
      {"blinking red on blue", 0x94, 256, {1, 4, false, true}},
      {"yellow on 16 colours", 0x0E, 16, {11, 0, false, false}},
      {"yellow on 8 colours is brown in bold", 0x0E, 8, {3, 0, true, false}},
      {"white on cyan, 8 colours", 0x3F, 8, {7, 6, true, false}},
      {"no colours: bold and blink only", 0x8F, 2, {-1, -1, true, true}},
  };
  for (const auto& c : cases) EXPECT_EQ(cellStyleOf(c.attribute, c.colors), c.style) << c.name;
}

}  // namespace
}  // namespace toolrate
