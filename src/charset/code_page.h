// The PC's 8-bit character set (code page 437) and Unicode: the glyph that shows each code
// on a UTF-8 terminal, and the code that a typed Unicode character stands for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace toolrate {

// The glyph of a code: 1-31 the PC's symbols, 127 the house, 128-255 the code page.
// Code 0 has no glyph of its own and shows as a blank.
char32_t glyphOf(std::uint8_t code);

// The code of a typed character: ASCII as it is, any other character by its glyph; 0 where
// the code page has no such character.
std::uint8_t codeOf(char32_t character);

// The code with a-z made A-Z; every other code, those above 127 included, as it is.
constexpr std::uint8_t upperCasedCode(std::uint8_t code) {
  return code >= 'a' && code <= 'z' ? static_cast<std::uint8_t>(code - 'a' + 'A') : code;
}

void appendUtf8(std::string& text, char32_t character);

// Code page bytes as the UTF-8 text of their glyphs.
std::string utf8Of(std::string_view codes);

}  // namespace toolrate
