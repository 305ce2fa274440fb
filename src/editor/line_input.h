// Prompted line input: a prompt, "? ", a one-line reply typed with the line editor, a new
// line, and one field taken from the start of the reply.
#pragma once

#include <string>
#include <string_view>

#include "editor/field_readers.h"
#include "frontend/run_keys.h"
#include "screen/text_screen.h"

namespace toolrate {

class LineInput {
 public:
  LineInput(TextScreen& screen, RunKeys& keys) : screen_(screen), keys_(keys) {}

  // The field's value rounded to float; error 6 when that would be infinite.
  float promptNumber(std::string_view prompt);
  // The text field: quoted, or up to the first comma.
  std::string promptText(std::string_view prompt);

 private:
  // Prompt, editing, new line: the reply is ready to be read from its start.
  void askReply(std::string_view prompt);

  TextScreen& screen_;
  RunKeys& keys_;
  ReplyLine reply_;  // the one reply buffer, emptied by each question
};

}  // namespace toolrate
