// The row being typed on a terminal that is not the transcript: the bytes that draw, extend,
// redraw, blank and keep it.
#include "screen/live_row.h"

#include <gtest/gtest.h>

#include <string>

namespace toolrate {
namespace {

// One row object runs through all the steps, so each expected string depends on what the step
// before left showing; their order matters.
TEST(LiveRowTest, DrawsExtendsRedrawsAndErases) {
  LiveRow row;
  EXPECT_EQ(row.erase(), "") << "nothing shown, nothing to blank";
  EXPECT_EQ(row.show("FPM? ", 80), "\rFPM? ");
  EXPECT_EQ(row.show("FPM? 8", 80), "\rFPM? 8") << "a key typed: drawn over";
  EXPECT_EQ(row.show("FPM? 8", 80), "") << "nothing changed";
  row.forget();
  EXPECT_EQ(row.show("FPM? 8", 80), "\rFPM? 8") << "drawn whole after another wrote the line";
  EXPECT_EQ(row.show("FPM? 80\x82", 80), "\rFPM? 80\u00e9") << "glyphs in UTF-8";
  // Eight blanks for the eight glyphs shown, though the last took two bytes in UTF-8. Without them
  // a shorter text would leave the old end standing.
  EXPECT_EQ(row.show("FPM? 8", 80), "\r        \rFPM? 8") << "a key erased: blanked first";
  EXPECT_EQ(row.erase(), "\r      \r");
  EXPECT_EQ(row.erase(), "");
  EXPECT_EQ(row.show("", 80), "");
}

TEST(LiveRowTest, ShowsTheEndOfARowTooWideForTheTerminal) {
  LiveRow row;
  // At width 10 only nine glyphs fit, so the first is dropped.
  EXPECT_EQ(row.show("0123456789", 10), "\r123456789") << "the last column stays free";
  EXPECT_EQ(row.show("0123456789a", 10), "\r23456789a");
  EXPECT_EQ(row.show("01234", 10), "\r         \r01234");
  LiveRow unlimited;
  EXPECT_EQ(unlimited.show(std::string(100, 'x'), 0), "\r" + std::string(100, 'x'))
      << "0: any width";
}

TEST(LiveRowTest, KeepsARowStandingInFull) {
  LiveRow row;
  EXPECT_EQ(row.show("0123456789", 6), "\r56789");
  // keep writes the whole text, not just the five glyphs that width 6 allowed, and ends the line.
  EXPECT_EQ(row.keep("0123456789"), "\r0123456789\r\n");
  EXPECT_EQ(row.erase(), "") << "a kept row is no longer the live one";
  EXPECT_EQ(row.keep("Done"), "\rDone\r\n");
  EXPECT_EQ(row.keep(""), "\r\n");
}

}  // namespace
}  // namespace toolrate
