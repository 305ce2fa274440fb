// The line editor of a question: keys into the reply, echoed on the screen, with Backspace
// (and Left arrow, which reaches here as the same code) and Esc to correct, Enter to end.
#pragma once

#include "editor/field_readers.h"
#include "frontend/run_keys.h"
#include "screen/text_screen.h"

namespace toolrate {

// Fills `reply` from the keys until Enter and leaves its read position at the start. The
// cursor shows only while it waits. A pending break ends the run (throws) before any poll,
// with nothing more written.
void readReplyLine(TextScreen& screen, RunKeys& keys, ReplyLine& reply);

}  // namespace toolrate
