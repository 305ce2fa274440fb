// The screen model: cursor rules, control codes, scrolling, the fit and break tests, colours.
#include "screen/text_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/run_ending.h"

namespace toolrate {
namespace {

class CountingHooks : public ScreenHooks {
 public:
  void bell() { ++bells; }
  void breakTest() const {
    if (breakPending) throw RunEnding::breakKey();
  }
  void lineEnded(const TextScreen& screen, int row) override {
    endedRows.push_back(screen.rowText(row));
  }
  void rowLeft(const TextScreen& screen, int row) override {
    leftRows.push_back(std::to_string(row) + ":" + screen.rowText(row).substr(0, 3));
  }
  int bells = 0;
  bool breakPending = false;
  std::vector<std::string> endedRows;
  std::vector<std::string> leftRows;  // "row:its first three characters"
};

class TextScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { screen.setTextMode(); }
  // Moves the cursor to a column of row 1 by writing that many characters.
  void toColumn(int column) { screen.putChars(std::string(column - 1, 'x')); }
  // Fills rows 1-23 so that the cursor stands at the start of row 24.
  void toBottomRow() {
    for (int row = 1; row < 24; ++row) screen.putChars(std::to_string(row) + "\r");
  }

  CountingHooks hooks;
  TextScreen screen{hooks, {[this] { hooks.bell(); }, [this] { hooks.breakTest(); }}};
};

TEST_F(TextScreenTest, TabsLandOnEveryEighthColumn) {
  struct Case {
    std::string text;
    int column;
  } cases[] = {
      {"        \t", 17}, {"\t\t\t", 25}, {"\t\t\t\t\t\t", 49}, {"abc\t", 9}, {"12345678\t", 17},
  };
  for (const Case& c : cases) {
    screen.clearScreen();
    screen.putChars(c.text);
    EXPECT_EQ(screen.cursorColumn(), c.column) << "text " << testing::PrintToString(c.text);
    EXPECT_EQ(screen.cursorRow(), 1);
  }
}

TEST_F(TextScreenTest, TabInLastColumnWritesOneSpaceAndWraps) {
  toColumn(80);
  screen.putChars("\t");
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(TextScreenTest, TabPaintsTheBackground) {
  screen.setColors(7, 1);
  screen.putChars("\t");
  EXPECT_EQ(screen.cell(1, 8).attr, 0x17);
  EXPECT_EQ(screen.cell(1, 9).attr, 0x07);
}

TEST_F(TextScreenTest, FullLineThenEndLineLeavesAnEmptyRow) {
  screen.putChars(std::string(80, 'a'));
  screen.endLine();
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(TextScreenTest, FullBottomRowThenEndLineScrollsTwice) {
  toBottomRow();
  screen.putChars(std::string(80, 'a'));
  EXPECT_TRUE(screen.pendingWrap());
  EXPECT_EQ(screen.rowText(24), std::string(80, 'a'));
  EXPECT_EQ(screen.rowText(1).substr(0, 2), "1 ");  // not scrolled yet
  screen.endLine();
  EXPECT_EQ(screen.rowText(22), std::string(80, 'a'));
  EXPECT_EQ(screen.rowText(23), std::string(80, ' '));
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(TextScreenTest, PendingWrapScrollsBeforeAnyByte) {
  toBottomRow();
  screen.putChars(std::string(80, 'a'));
  screen.putChars("\x1e");  // cursor up, still preceded by the scroll
  EXPECT_FALSE(screen.pendingWrap());
  EXPECT_EQ(screen.rowText(23), std::string(80, 'a'));
  EXPECT_EQ(screen.cursorRow(), 23);
}

// Many times the window's height, as a long report on the screen scrolls: the rows keep
// their order, and the cursor codes and a clear find them where they are shown.
TEST_F(TextScreenTest, LongScrollingKeepsTheLastRowsInOrder) {
  for (int line = 1; line <= 60; ++line) screen.putChars("line " + std::to_string(line) + "\r");
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(screen.rowText(row).substr(0, 7), "line " + std::to_string(37 + row)) << row;
  }
  EXPECT_EQ(screen.rowText(24), std::string(80, ' '));
  screen.putChars("\x1eX");  // up into the last line written
  EXPECT_EQ(screen.rowText(23).substr(0, 8), "Xine 60 ");
  screen.clearScreen();
  screen.putChars("top");
  EXPECT_EQ(screen.rowText(1).substr(0, 3), "top");
  EXPECT_EQ(screen.rowText(2), std::string(80, ' '));
}

// Every cell, the cursor and its pending wrap, in one string.
std::string stateOf(const TextScreen& screen) {
  std::string state;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    for (int column = 1; column <= TextScreen::kColumns; ++column) {
      state += static_cast<char>(screen.cell(row, column).ch);
      state += static_cast<char>(screen.cell(row, column).attr);
    }
  }
  return state + std::to_string(screen.cursorRow()) + "," + std::to_string(screen.cursorColumn()) +
         (screen.pendingWrap() ? " wrap" : "");
}

// Text is written many bytes at a time while none is a control code: written at once, any
// text leaves the screen as its bytes written one by one do, whatever byte below 0x20 it
// holds where, and wherever on the row it starts.
TEST_F(TextScreenTest, TextWrittenAtOnceLandsAsItsBytesOneByOne) {
  // Control codes, and glyphs below 0x20.
  const std::string specials = "\r\t\x07\x1c\x1e\x01\x1b\x08";
  ScreenHooks quiet;
  TextScreen byBytes(quiet);
  byBytes.setTextMode();
  for (const int length : {7, 8, 9, 15, 16, 17, 30}) {
    for (int at = -1; at < length; ++at) {
      for (const char special : specials) {
        for (const int column : {1, 60, 75}) {
          std::string text;
          for (int i = 0; i < length; ++i) text += static_cast<char>('A' + i % 26);
          if (at >= 0) text[at] = special;
          for (TextScreen* each : {&screen, &byBytes}) {
            each->setColors(static_cast<std::int16_t>(column % 16), 1);
            each->clearScreen();
            each->putChars("\r\r" + std::string(column - 1, '.'));
            each->setColors(14, 4);
          }
          screen.putChars(text);
          for (const char byte : text) byBytes.putChars(std::string(1, byte));
          ASSERT_EQ(stateOf(screen), stateOf(byBytes))
              << "length " << length << ", byte " << int(special) << " at " << at
              << ", from column " << column;
        }
      }
    }
  }
}

TEST_F(TextScreenTest, LineWrittenAtOnceLandsAsItsItemsThenItsLineEnd) {
  ScreenHooks quiet;
  TextScreen byItems(quiet);
  byItems.setTextMode();
  // Where the line starts: row 1 or the bottom row, whose line end scrolls, at a column.
  for (const bool bottom : {false, true}) {
    for (const int column : {1, 12, 60, 80, 81}) {  // 81: a full bottom row's pending wrap
      if (column == 81 && !bottom) continue;
      for (TextScreen* each : {&screen, &byItems}) {
        each->setColors(static_cast<std::int16_t>(column % 16), 2);
        each->clearScreen();
        if (bottom) {
          for (int row = 1; row < 24; ++row) each->putChars(std::to_string(row) + "\r");
        }
        each->putChars(std::string(column - 1, '.'));
        each->setColors(14, 4);
      }
      const std::string wideItem(78, 'w');
      const std::initializer_list<std::string_view> items = {"   0.016", "", wideItem, "6000"};
      screen.writeFittedLine(items);
      for (const std::string_view item : items) byItems.writeFitted(item);
      byItems.endLine();
      ASSERT_EQ(stateOf(screen), stateOf(byItems)) << "bottom " << bottom << ", column " << column;
    }
  }
}

TEST_F(TextScreenTest, ScrollingBlanksRow24InTheCurrentColoursAndKeepsRow25) {
  screen.setColors(7, 9);
  screen.clearScreen();
  toBottomRow();
  screen.putChars("last");
  screen.endLine();
  EXPECT_EQ(screen.rowText(23).substr(0, 4), "last");
  EXPECT_EQ(screen.rowText(24), std::string(80, ' '));
  EXPECT_EQ(screen.cell(24, 1).attr, 0x17);
  EXPECT_EQ(screen.cell(25, 1).attr, 0x17);
  EXPECT_EQ(screen.rowText(25), std::string(80, ' '));
}

TEST_F(TextScreenTest, FitTest) {
  struct Case {
    int column;
    int length;
    int startRow;
    int startColumn;
  } cases[] = {
      {60, 30, 2, 1},   // does not fit: a fresh row first
      {60, 81, 1, 60},  // longer than any row: written where it stands
      {60, 21, 1, 60},  // ends exactly in column 80
      {1, 80, 1, 1},
  };
  for (const Case& c : cases) {
    screen.clearScreen();
    toColumn(c.column);
    screen.writeText(std::string(c.length, 'z'));
    int row = 1, column = 1;
    while (screen.cell(row, column).ch != 'z') {
      if (++column > 80) column = 1, ++row;
    }
    EXPECT_EQ(row, c.startRow) << "column " << c.column << " length " << c.length;
    EXPECT_EQ(column, c.startColumn) << "column " << c.column << " length " << c.length;
  }
}

TEST_F(TextScreenTest, FitTestCountsPendingWrapAsColumnOne) {
  toBottomRow();
  screen.putChars(std::string(80, 'a'));
  screen.writeText(std::string(80, 'b'));
  EXPECT_EQ(screen.rowText(23), std::string(80, 'a'));
  EXPECT_EQ(screen.rowText(24), std::string(80, 'b'));
}

TEST_F(TextScreenTest, EmptyWriteTextMovesNothing) {
  toColumn(10);
  screen.writeText("");
  EXPECT_EQ(screen.cursorColumn(), 10);
}

TEST_F(TextScreenTest, BreakTestStopsWriteTextBeforeAnyByte) {
  hooks.breakPending = true;
  EXPECT_THROW(screen.writeText("text"), RunEnding);
  EXPECT_EQ(screen.cell(1, 1).ch, ' ');
  screen.endLine();  // endLine makes no break test
  screen.writeFitted("ok");
  EXPECT_EQ(screen.cell(2, 1).ch, 'o');
}

TEST_F(TextScreenTest, ControlCodes) {
  screen.putChars(
      "ab\x08"
      "c");  // backspace is a glyph
  EXPECT_EQ(screen.cell(1, 3).ch, 8);
  EXPECT_EQ(screen.cursorColumn(), 5);
  screen.putChars("\x07");
  EXPECT_EQ(hooks.bells, 1);
  EXPECT_EQ(screen.cursorColumn(), 5);
  screen.putChars("\n");  // line feed acts as a line end
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 1);
  screen.putChars("\x1d");  // left from column 1: column 80 of the row above
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 80);
  screen.putChars("\x1c");  // right from column 80: column 1 of the next row
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 1);
  screen.putChars("\x1f\x1f\x1e");
  EXPECT_EQ(screen.cursorRow(), 3);
  screen.putChars("\x0b");
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  screen.putChars("\x1d\x1e");  // nothing happens at the top left
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  screen.putChars("xyz\x0c");
  EXPECT_EQ(screen.cell(1, 1).ch, ' ');
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(TextScreenTest, CursorMovesStopAtTheWindowsLastRow) {
  toBottomRow();
  screen.putChars(std::string(79, 'a'));
  screen.putChars("\x1c\x1c\x1f");  // to column 80, then nothing
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 80);
  EXPECT_FALSE(screen.pendingWrap());
}

TEST_F(TextScreenTest, SetColors) {
  struct Case {
    std::int16_t foreground, background;
    std::uint8_t attribute;
  } cases[] = {{7, 9, 0x17}, {4, 15, 0x74}, {20, 1, 0x94}, {31, 7, 0xff}, {0, 0, 0x00}};
  for (const Case& c : cases) {
    screen.setColors(c.foreground, c.background);
    EXPECT_EQ(screen.attribute(), c.attribute) << c.foreground << "," << c.background;
  }
}

TEST_F(TextScreenTest, SetColorsOutOfRangeIsError5) {
  const std::pair<std::int16_t, std::int16_t> cases[] = {{32, 0}, {0, 16}, {-1, 0}, {5, 99}};
  for (auto [foreground, background] : cases) {
    try {
      screen.setColors(foreground, background);
      ADD_FAILURE() << foreground << "," << background << " accepted";
    } catch (const RunEnding& ending) {
      EXPECT_EQ(ending.kind, RunEnding::Kind::Error);
      EXPECT_EQ(ending.code, 5);
    }
  }
}

TEST_F(TextScreenTest, ClearScreenPaintsAll25Rows) {
  screen.setColors(4, 15);
  screen.putChars("abc");
  screen.clearScreen();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(screen.cell(row, 80).attr, 0x74) << "row " << row;
  }
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(TextScreenTest, RowsEndByLineEndsAndWraps) {
  screen.putChars("one\r");
  screen.putChars(std::string(80, 'w'));
  ASSERT_EQ(hooks.endedRows.size(), 2u);
  EXPECT_EQ(hooks.endedRows[0].substr(0, 4), "one ");
  EXPECT_EQ(hooks.endedRows[1], std::string(80, 'w'));
}

// Every way the cursor leaves a row, other than a line end, says so before the row changes.
TEST_F(TextScreenTest, RowsLeftByCursorCodesAndClears) {
  const struct Case {
    const char* name;
    std::string bytes;  // written from row 2, column 1, after "one" on row 1 and "two" on row 2
    std::vector<std::string> leftRows;
  } cases[] = {
      {"right from column 80", std::string(80, 'x').replace(0, 3, "two") + "\x1c", {}},
      {"right within the row", "two\x1c\x1c", {}},
      {"left from column 1", "\x1d", {"2:   "}},
      {"up", "two\x1e", {"2:two"}},
      {"down", "two\x1f\x1e", {"2:two", "3:   "}},
      {"home", "two\x0b", {"2:two"}},
      {"home on row 1", "\x1e\x0b", {"2:   "}},
      {"form feed", "two\x0c", {"2:two"}},
      {"up no further than row 1", "\x1e\x1e\x1e", {"2:   "}},
  };
  for (const Case& c : cases) {
    hooks.leftRows.clear();
    screen.clearScreen();
    screen.putChars("one\r");
    hooks.leftRows.clear();
    screen.putChars(c.bytes);
    EXPECT_EQ(hooks.leftRows, c.leftRows) << c.name;
  }
  // At column 80 of a row but the last, a right step leaves the row for the next one.
  screen.clearScreen();
  screen.putChars(std::string(79, 'r'));
  hooks.leftRows.clear();
  screen.putChars("\x1c\x1c");
  EXPECT_EQ(hooks.leftRows, std::vector<std::string>{"1:rrr"});

  hooks.leftRows.clear();
  screen.clearScreen();
  EXPECT_EQ(hooks.leftRows, std::vector<std::string>{"2:   "}) << "a clear leaves the cursor's row";
}

}  // namespace
}  // namespace toolrate
