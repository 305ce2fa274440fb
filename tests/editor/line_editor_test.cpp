// The line editor driven by scripted keys, on the real screen model.
#include "editor/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "runtime/run_ending.h"
#include "support/scripted_keys.h"

namespace toolrate {
namespace {

using namespace std::string_view_literals;
using testing::kBreakKey;
using testing::ScriptedKeys;

// Feeds scripted key codes to readReplyLine and checks both results of each key: the characters
// kept in the reply and the cells and cursor on the screen. Each test queues its keys first,
// because ask() runs the whole edit in one call and returns only at Enter or leaves by a
// RunEnding. The prompt is put on the screen by ask() itself, so the editor starts from wherever
// the cursor stands and must never erase to the left of that point.
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kNoCharacter = 0;  // an arrow key other than Left, a function key, ...

// Notes whether the cursor showed at every wait for a key.
class CursorWatchingKeys : public ScriptedKeys {
 public:
  CursorWatchingKeys(RunControl& control, const TextScreen& screen)
      : ScriptedKeys(control), screen_(screen) {}
  // The cursor state is noted before the key is taken, so the list shows what the user would see
  // during the wait, including the wait that ends with Enter.
  std::optional<std::uint8_t> takeKey() override {
    cursorAtWaits.push_back(screen_.cursorVisible());
    return ScriptedKeys::takeKey();
  }
  std::vector<bool> cursorAtWaits;

 private:
  const TextScreen& screen_;
};

class LineEditor : public ::testing::Test {
 protected:
  LineEditor() { screen.setTextMode(); }

  // The prompt as the caller shows it, then the reply.
  void ask(std::string_view prompt) {
    // The editor does not write the prompt, so it has to be on the screen before the call.
    screen.putChars(prompt);
    readReplyLine(screen, runKeys, reply);
  }
  std::string row(int number) const { return screen.rowText(number); }
  // rowText() gives the full row, so expected text is filled with blanks to the same width. This
  // makes a character left behind by an erase fail the comparison.
  static std::string padded(std::string_view text) {
    std::string line(text);
    line.resize(TextScreen::kColumns, ' ');
    return line;
  }

  SignalArrivals signals;

  RunControl control{signals};
  ScreenHooks hooks;
  TextScreen screen{hooks};
  // Needs control and screen, so it stays below both; runKeys in turn refers to keys.
  CursorWatchingKeys keys{control, screen};
  testing::BlankDisplay display;
  RunKeys runKeys{keys, display, control};
  ReplyLine reply;
};

TEST_F(LineEditor, EchoesEachKeyAndEndsOnEnterWithoutEchoingIt) {
  keys.type("STEEL");
  keys.press(kEnter);
  ask("Q? ");
  EXPECT_EQ(reply.characters(), "STEEL");
  EXPECT_EQ(reply.readPosition(), 0u);
  EXPECT_EQ(row(1), padded("Q? STEEL"));
  EXPECT_EQ(screen.cursorRow(), 1);
  // Three prompt cells and five letters fill columns 1 to 8, which leaves the cursor in column 9.
  EXPECT_EQ(screen.cursorColumn(), 9);
}

TEST_F(LineEditor, ShowsTheCursorOnlyWhileWaiting) {
  keys.type("AB");
  keys.press(kEnter);
  ASSERT_FALSE(screen.cursorVisible());
  ask("Q? ");
  // One wait each for A, B and Enter.
  EXPECT_EQ(keys.cursorAtWaits, (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(screen.cursorVisible());
}

TEST_F(LineEditor, BackspaceRemovesAndErasesTheLastCharacter) {
  keys.type("ABC");
  keys.press(kBackspace);
  keys.type("D");
  keys.press(kEnter);
  ask("Q? ");
  EXPECT_EQ(reply.characters(), "ABD");
  EXPECT_EQ(row(1), padded("Q? ABD"));
}

TEST_F(LineEditor, EscapeAfterTenCharactersBlanksThemBackToThePrompt) {
  keys.type("0123456789");
  keys.press(kEscape);
  keys.press(kEnter);
  ask("Q? ");
  EXPECT_TRUE(reply.empty());
  EXPECT_EQ(row(1), padded("Q? "));
  EXPECT_EQ(screen.cursorColumn(), 4);
}

TEST_F(LineEditor, BackspaceAndEscapeOnAnEmptyReplyLeaveThePrompt) {
  keys.press(kBackspace);
  keys.press(kEscape);
  keys.press(kBackspace);
  keys.press(kEnter);
  ask("Q? ");
  EXPECT_TRUE(reply.empty());
  EXPECT_EQ(row(1), padded("Q? "));
  EXPECT_EQ(screen.cursorColumn(), 4);
}

// The three Backspaces take E and D from row 2 and then C from the last column of row 1, so the
// cursor has to move back up over the line end.
TEST_F(LineEditor, BackspaceErasesAcrossALineEnd) {
  const std::string prompt(77, 'P');  // the reply starts in column 78
  keys.type("ABCDE");                 // C in column 80, D and E on row 2
  for (int i = 0; i < 3; ++i) keys.press(kBackspace);
  keys.press(kEnter);
  ask(prompt);
  EXPECT_EQ(reply.characters(), "AB");
  EXPECT_EQ(row(1), prompt + "AB ");
  EXPECT_EQ(row(2), padded(""));
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 80);
}

// 3 + 200 = 203 cells fill rows 1 and 2 and 43 cells of row 3, so one Escape has to go back over
// two line ends.
TEST_F(LineEditor, EscapeErasesAReplyThatRanOntoFurtherLines) {
  keys.type(std::string(200, 'x'));
  keys.press(kEscape);
  keys.press(kEnter);
  ask("Q? ");
  EXPECT_EQ(row(1), padded("Q? "));
  EXPECT_EQ(row(2), padded(""));
  EXPECT_EQ(row(3), padded(""));
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 4);
}

TEST_F(LineEditor, IgnoresCharactersPastTheLimitButStillEdits) {
  keys.type(std::string(255, 'x'));
  keys.type("yyyyy");
  keys.press(kBackspace);
  keys.press(kEnter);
  ask("");
  // The five y's were never stored or echoed, so Backspace removes an x: 255 - 1 = 254.
  EXPECT_EQ(reply.characters(), std::string(254, 'x'));
  // 255 characters fill three rows and 15 cells of the fourth; Backspace took the 255th.
  EXPECT_EQ(row(3), std::string(80, 'x'));
  EXPECT_EQ(row(4), padded(std::string(14, 'x')));
}

TEST_F(LineEditor, StoresCodeZeroFromAKeyWithoutACharacterAndShowsABlankCell) {
  keys.type("12");
  keys.press(kNoCharacter);
  keys.type("3");
  keys.press(kEnter);
  ask("Q? ");
  // The literal is split because "\03" would be read as a single octal escape, and sv keeps the
  // characters after the zero code.
  EXPECT_EQ(reply.characters(),
            "12\0"
            "3"sv);
  EXPECT_EQ(screen.cell(1, 6).ch, 0);
  EXPECT_EQ(screen.cell(1, 7).ch, '3');
}

TEST_F(LineEditor, StoresControlCodesAndEchoesTheirScreenEffect) {
  keys.type("A\tB\x03");
  keys.press(kEnter);
  ask("");
  // Four codes are stored although they cover ten cells: the tab counts as one character in the
  // reply.
  EXPECT_EQ(reply.characters(), "A\tB\x03");
  EXPECT_EQ(screen.cell(1, 9).ch, 'B');  // the tab wrote blanks up to column 9
  EXPECT_EQ(screen.cell(1, 10).ch, 3);
}

TEST_F(LineEditor, ABreakWhileWaitingEndsTheRunWithNothingMoreWritten) {
  keys.type("AB");
  keys.press(kBreakKey);
  keys.type("C");
  keys.press(kEnter);
  // Caught by hand because the kind of ending is checked too; FAIL reports a normal return.
  try {
    ask("Q? ");
    FAIL() << "the reply ended normally";
  } catch (const RunEnding& ending) {
    EXPECT_EQ(ending.kind, RunEnding::Kind::Break);
  }
  EXPECT_FALSE(control.breakPending());
  EXPECT_TRUE(keys.empty()) << "the keys typed after the break were kept";
  EXPECT_EQ(row(1), padded("Q? AB"));
  EXPECT_EQ(screen.cursorRow(), 1);
  // The cursor stays right behind the echoed AB: 3 + 2 cells, so column 6.
  EXPECT_EQ(screen.cursorColumn(), 6);
}

TEST_F(LineEditor, ABreakPendingBeforeTheQuestionDropsTheTypeAhead) {
  keys.type("12");
  keys.press(kEnter);
  control.requestBreak();
  EXPECT_THROW(ask("Q? "), RunEnding);
  EXPECT_FALSE(control.breakPending());
  EXPECT_TRUE(keys.empty());
  // The prompt is there because ask() wrote it before the editor saw the break; the waiting 12 was
  // dropped without an echo.
  EXPECT_EQ(row(1), padded("Q? "));
}

TEST_F(LineEditor, EachQuestionStartsWithAnEmptyReply) {
  keys.type("123");
  keys.press(kEnter);
  keys.type("4");
  keys.press(kEnter);
  ask("");
  ASSERT_EQ(reply.characters(), "123");
  // The same reply object is used again, so without a reset at the start this would give "1234".
  ask("");
  EXPECT_EQ(reply.characters(), "4");
}

}  // namespace
}  // namespace toolrate
