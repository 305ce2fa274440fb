// A whole question: prompt, reply, new line, field.
#include "editor/line_input.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "runtime/run_ending.h"
#include "support/scripted_keys.h"

namespace toolrate {
namespace {

using namespace std::string_view_literals;
using testing::ScriptedKeys;

// Asks whole questions through LineInput with scripted replies and checks the returned field
// together with the screen. A question writes the prompt and a question mark, lets the editor
// collect the reply, moves to a new line and only then takes the number or text from the reply.
// That order shows in the failures: a break leaves the cursor on the prompt's row, while a number
// that is too large ends the run one row further down.
class Question : public ::testing::Test {
 protected:
  Question() { screen.setTextMode(); }

  std::string row(int number) const {
    std::string text = screen.rowText(number);
    // Trailing blanks are cut, so the blank after the question mark does not show here. For a
    // blank row find_last_not_of gives npos, and npos + 1 wraps to 0, giving an empty text.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  ScreenHooks hooks;
  TextScreen screen{hooks};
  SignalArrivals signals;
  RunControl control{signals};
  ScriptedKeys keys{control};
  testing::BlankDisplay display;
  RunKeys runKeys{keys, display, control};
  LineInput input{screen, runKeys};
};

TEST_F(Question, ShowsPromptAndReplyThenEndsTheLine) {
  keys.replies({"6000"});
  EXPECT_EQ(input.promptNumber("Machine RPM Range 0-6000 Type [0]"), 6000.0f);
  EXPECT_EQ(row(1), "Machine RPM Range 0-6000 Type [0]? 6000");
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(Question, AnEmptyReplyStillEndsTheLine) {
  keys.replies({""});
  EXPECT_EQ(input.promptText("Name"), "");
  EXPECT_EQ(row(1), "Name?");
  EXPECT_EQ(screen.cursorRow(), 2);
}

// The prompt is written as it stands: no fresh row for a prompt that does not fit the rest
// of the line, and no break test until the editor polls for a key.
TEST_F(Question, ThePromptIsNotFittedToTheLine) {
  screen.putChars(std::string(59, '.'));
  keys.replies({"1"});
  input.promptNumber(std::string(30, 'P'));
  EXPECT_EQ(screen.cell(1, 60).ch, 'P');
  EXPECT_EQ(screen.cell(2, 9).ch, 'P');
  // Columns 60 to 80 hold 21 of the 30 letters, so 9 go on to row 2.
  EXPECT_EQ(row(2), std::string(9, 'P') + "? 1");
}

TEST_F(Question, APendingBreakEndsTheRunAfterThePromptIsShown) {
  keys.replies({"1"});
  control.requestBreak();
  try {
    input.promptNumber("Q");
    FAIL() << "the question returned";
  } catch (const RunEnding& ending) {
    EXPECT_EQ(ending.kind, RunEnding::Kind::Break);
  }
  EXPECT_EQ(row(1), "Q?");
  EXPECT_EQ(screen.cursorRow(), 1);
}

TEST_F(Question, ANumberTooLargeForAFloatIsError6BelowTheReply) {
  for (std::string_view typed : {"1E39"sv, "-1E39"sv, "1E306"sv}) {
    SCOPED_TRACE(typed);
    keys.replies({typed});
    // Read anew each time, since every pass leaves the cursor one row lower.
    const int replyRow = screen.cursorRow();
    try {
      input.promptNumber("FPM");
      FAIL() << "the number was returned";
    } catch (const RunEnding& ending) {
      EXPECT_EQ(ending.kind, RunEnding::Kind::Error);
      EXPECT_EQ(ending.code, 6);
    }
    EXPECT_EQ(screen.cursorRow(), replyRow + 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
  }
}

TEST_F(Question, AKeyWithoutACharacterEndsANumberButStaysInAText) {
  keys.type("12");
  keys.press(0);
  keys.type("3\r");
  keys.type("AB");
  keys.press(0);
  keys.type("C\r");
  // The number stops at the zero code, and the 3 behind it is dropped with the rest of that reply.
  EXPECT_EQ(input.promptNumber("N"), 12.0f);
  EXPECT_EQ(input.promptText("T"), "AB\0C"sv);
}

TEST_F(Question, NothingOfOneReplyCarriesOverToTheNext) {
  // The "2" and "ROUGH" behind the commas must not answer the next question; the empty reply then
  // reads as 0.
  keys.replies({"1,2", "STEEL, ROUGH", ""});
  EXPECT_EQ(input.promptNumber("A"), 1.0f);
  EXPECT_EQ(input.promptText("B"), "STEEL");
  EXPECT_EQ(input.promptNumber("C"), 0.0f);
}

}  // namespace
}  // namespace toolrate
