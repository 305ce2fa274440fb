#include "editor/line_input.h"

#include <cmath>

#include "editor/line_editor.h"
#include "runtime/run_ending.h"

namespace toolrate {

void LineInput::askReply(std::string_view prompt) {
  screen_.putChars(prompt);
  screen_.putChars("? ");
  readReplyLine(screen_, keys_, reply_);
  // The new line comes before the field, so an error report stands below the reply.
  screen_.endLine();
}

float LineInput::promptNumber(std::string_view prompt) {
  askReply(prompt);
  const float value = roundToSingle(takeNumberField(reply_));
  if (std::isinf(value)) raiseRunError(RunError::Overflow);
  return value;
}

std::string LineInput::promptText(std::string_view prompt) {
  askReply(prompt);
  return takeTextField(reply_);
}

}  // namespace toolrate
