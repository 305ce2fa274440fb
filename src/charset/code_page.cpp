/*
 * Translates between 8-bit codes and Unicode characters, and writes the characters as UTF-8. Both
 * directions read the same glyph tables, in which a glyph's position gives its code, so reordering
 * an entry changes display and input together. Going to glyphs is a direct index; going back is a
 * linear search, with the aliases as a last resort. Whole strings pass code by code through the
 * glyph lookup and then the encoder.
 */
#include "charset/code_page.h"

#include <array>

namespace toolrate {
namespace {

// The glyphs of codes 0-31 (0 a blank) and 128-255; 32-127 are ASCII but for the house.
constexpr std::array<char32_t, 32> kLowGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t kHouse = 0x2302;
constexpr std::array<char32_t, 128> kHighGlyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

// Characters that people type for a glyph of the code page that is drawn the same way.
struct Alias {
  char32_t character;
  std::uint8_t code;
};
// These work in one direction only: a typed beta becomes 225, but 225 is shown as U+00DF, the
// glyph in the table.
constexpr std::array<Alias, 5> kAliases = {{
    {0x03B2, 225},  // beta, for the sharp s that the PC uses for it
    {0x03BC, 230},  // mu, for the micro sign
    {0x2126, 234},  // ohm sign
    {0x2205, 237},  // empty set and diameter sign, for phi
    {0x2300, 237},
}};

}  // namespace

char32_t glyphOf(std::uint8_t code) {
  if (code < kLowGlyphs.size()) return kLowGlyphs[code];
  if (code == 127) return kHouse;
  if (code > 127) return kHighGlyphs[code - 128];
  // Only 32 to 126 get here, where code and character have the same number.
  return code;
}

std::uint8_t codeOf(char32_t character) {
  // Control characters also pass unchanged, so 7 stays 7 and is not looked up as a symbol.
  if (character < 0x80) return static_cast<std::uint8_t>(character);
  if (character == kHouse) return 127;
  // Entry 0 is the blank, whose character has already returned as ASCII 32.
  for (std::size_t i = 1; i < kLowGlyphs.size(); ++i) {
    if (kLowGlyphs[i] == character) return static_cast<std::uint8_t>(i);
  }
  for (std::size_t i = 0; i < kHighGlyphs.size(); ++i) {
    if (kHighGlyphs[i] == character) return static_cast<std::uint8_t>(128 + i);
  }
  for (const Alias& alias : kAliases) {
    if (alias.character == character) return alias.code;
  }
  // Character 0 gives 0 as well, so the result alone does not tell it from a character without a
  // code.
  return 0;
}

void appendUtf8(std::string& text, char32_t character) {
  const auto put = [&](char32_t bits) { text.push_back(static_cast<char>(bits)); };
  if (character < 0x80) {
    put(character);
  } else if (character < 0x800) {
    put(0xC0 | (character >> 6));
    put(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+2302 becomes E2 8C 82.
    put(0xE0 | (character >> 12));
    put(0x80 | ((character >> 6) & 0x3F));
    put(0x80 | (character & 0x3F));
  } else {
    put(0xF0 | (character >> 18));
    put(0x80 | ((character >> 12) & 0x3F));
    put(0x80 | ((character >> 6) & 0x3F));
    put(0x80 | (character & 0x3F));
  }
}

std::string utf8Of(std::string_view codes) {
  std::string text;
  // A lower bound, since a glyph takes one to three bytes; the string grows when needed.
  text.reserve(codes.size());
  for (unsigned char code : codes) appendUtf8(text, glyphOf(code));
  return text;
}

}  // namespace toolrate
