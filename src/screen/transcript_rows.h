// Which screen rows go into a plain transcript, and when: each row once, as the cursor leaves
// it for good. A row that a reply wrapped out of is held back while the cursor is on the row
// below it, since Backspace can take the cursor back up into it; it is written once the cursor
// moves on, or replaced by what it holds when the cursor leaves it again.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "screen/text_screen.h"

namespace toolrate {

class TranscriptRows {
 public:
  // How the cursor left a row.
  enum class Leaving {
    LineEnd,  // a carriage return or line feed
    Wrap,     // a character written in the last column
    Move,     // a cursor code, a clear, or the end of the run
  };

  // Whether a row goes in at all: always after a line end, since blank rows are the
  // dialogue's spacing; otherwise only when it holds something.
  static bool records(const std::string& codes, bool byLineEnd) {
    return byLineEnd || !codes.empty();
  }

  // How the cursor leaves its row, told at the screen's line-end or row-left hook.
  static Leaving leavingOf(const TextScreen& screen, bool byLineEnd) {
    if (!byLineEnd) return Leaving::Move;
    return screen.wrapping() ? Leaving::Wrap : Leaving::LineEnd;
  }

  // The rows to write now, in order, as the cursor leaves screen row `row` holding `codes`.
  std::vector<std::string> leave(int row, const std::string& codes, Leaving how);
  // The row still held back, at the end of the run.
  std::vector<std::string> finish();

 private:
  std::optional<int> heldRow_;  // where the held row stands on the screen now
  std::string heldCodes_;
};

}  // namespace toolrate
