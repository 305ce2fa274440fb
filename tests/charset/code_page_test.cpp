// Code page 437 and Unicode: glyphs, the way back for typed characters, UTF-8 text.
#include "charset/code_page.h"

#include <gtest/gtest.h>

#include <set>

namespace toolrate {
namespace {

TEST(CodePageTest, EveryCodeButZeroComesBackFromItsGlyph) {
  std::set<char32_t> glyphs;
  for (int code = 1; code < 256; ++code) {
    const char32_t glyph = glyphOf(static_cast<std::uint8_t>(code));
    EXPECT_EQ(codeOf(glyph), code) << "code " << code;
    glyphs.insert(glyph);
  }
  EXPECT_EQ(glyphs.size(), 255u) << "two codes share a glyph";
}

TEST(CodePageTest, GlyphsOfKnownCodes) {
  const struct {
    std::uint8_t code;
    char32_t glyph;
  } cases[] = {
      {0, U' '},        {1, U'\u263A'},   {3, U'\u2665'},   {8, U'\u25D8'},   {13, U'\u266A'},
      {27, U'\u2190'},  {31, U'\u25BC'},  {'A', U'A'},      {127, U'\u2302'}, {128, U'\u00C7'},
      {130, U'\u00E9'}, {176, U'\u2591'}, {201, U'\u2554'}, {237, U'\u03C6'}, {255, U'\u00A0'},
  };
  for (const auto& c : cases) EXPECT_EQ(glyphOf(c.code), c.glyph) << "code " << int(c.code);
}

TEST(CodePageTest, TypedCharactersWithoutACodeAreZero) {
  EXPECT_EQ(codeOf(U'\u20AC'), 0);      // euro sign
  EXPECT_EQ(codeOf(U'\U0001F600'), 0);  // emoji
  EXPECT_EQ(codeOf(U'\u00C0'), 0);      // A grave is not in the code page
  EXPECT_EQ(codeOf(U'\u03B2'), 225);    // beta, drawn as the sharp s
}

TEST(CodePageTest, Utf8OfCodes) {
  EXPECT_EQ(utf8Of("A\x01\x82\xdb"), "A\u263A\u00E9\u2588");
  EXPECT_EQ(utf8Of(std::string_view("\0x", 2)), " x");
  std::string text;
  appendUtf8(text, U'\U0001F600');
  EXPECT_EQ(text, "\xf0\x9f\x98\x80");
}

}  // namespace
}  // namespace toolrate
