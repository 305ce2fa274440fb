// Which rows a plain transcript writes: each row once, however Backspace moves the cursor back
// across a wrapped reply.
#include "screen/transcript_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolrate {
namespace {

using Leaving = TranscriptRows::Leaving;

struct Step {
  int row;
  std::string codes;
  Leaving how;
};

std::vector<std::string> transcriptOf(const std::vector<Step>& steps) {
  TranscriptRows rows;
  std::vector<std::string> written;
  for (const Step& step : steps) {
    for (std::string& codes : rows.leave(step.row, step.codes, step.how)) written.push_back(codes);
  }
  for (std::string& codes : rows.finish()) written.push_back(codes);
  return written;
}

TEST(TranscriptRows, EachRowOnce) {
  const std::string full(80, 'q');
  const std::string shorter = full.substr(0, 79);
  const struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> transcript;
  } cases[] = {
      {"line ends, blank rows included",
       {{3, "a", Leaving::LineEnd}, {4, "", Leaving::LineEnd}, {5, "b", Leaving::LineEnd}},
       {"a", "", "b"}},
      {"a row left by a cursor code only when it holds something",
       {{3, "", Leaving::Move}, {4, "c", Leaving::Move}},
       {"c"}},
      {"a reply wrapped onto the next row",
       {{9, full, Leaving::Wrap}, {10, "xy", Leaving::LineEnd}},
       {full, "xy"}},
      {"Backspace back across the wrap, then Enter",
       {{9, full, Leaving::Wrap},
        {10, "", Leaving::Move},      // Left from column 1 up into row 9
        {9, shorter, Leaving::Wrap},  // the blank written in column 80
        {10, "", Leaving::Move},      // and Left again
        {9, shorter, Leaving::LineEnd}},
       {shorter}},
      {"a wrap out of the last row scrolls, and Backspace comes back up",
       {{24, full, Leaving::Wrap}, {24, "", Leaving::Move}, {23, shorter, Leaving::LineEnd}},
       {shorter}},
      {"a reply over three rows",
       {{9, full, Leaving::Wrap}, {10, full, Leaving::Wrap}, {11, "z", Leaving::LineEnd}},
       {full, full, "z"}},
      {"the run ends on the row below a wrap",
       {{9, full, Leaving::Wrap}, {10, "", Leaving::Move}},
       {full}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(transcriptOf(c.steps), c.transcript) << c.name;
  }
}

TEST(TranscriptRows, TellsAWrapFromALineEnd) {
  struct Hooks : ScreenHooks {
    void lineEnded(const TextScreen& screen, int) override {
      seen.push_back(TranscriptRows::leavingOf(screen, true));
    }
    std::vector<Leaving> seen;
  } hooks;
  TextScreen screen(hooks);
  screen.setTextMode();
  // A carriage return in column 80 is no wrap, nor is the one that follows a wrap.
  screen.putChars(std::string(80, 'w') + "ab\r" + std::string(79, 'v') + "\x1c\r");
  EXPECT_EQ(hooks.seen, (std::vector<Leaving>{Leaving::Wrap, Leaving::LineEnd, Leaving::LineEnd}));
}

}  // namespace
}  // namespace toolrate
