// Prompted line input: a prompt, "? ", a one-line reply typed with the line editor, a new
// line, and one field taken from the start of the reply.
#pragma once

#include <string>
#include <string_view>

#include "console/key_source.h"
#include "console/text_screen.h"

namespace toolrate {

class LineInput {
 public:
  LineInput(TextScreen& screen, KeySource& keys) : screen_(screen), keys_(keys) {}

  // The field's value rounded to float; error 6 when that would be infinite.
  float promptNumber(std::string_view prompt);
  // The text field: quoted, or up to the first comma.
  std::string promptText(std::string_view prompt);

 private:
  TextScreen& screen_;
  KeySource& keys_;
};

}  // namespace toolrate
