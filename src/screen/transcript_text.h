// The bytes of a plain transcript: each row's codes in UTF-8 with its line end, and the start
// of the row in progress (a question) sent ahead of the rest, so that a program on the other
// end of a pipe sees the question before it answers and the row still reads as if written at
// once. Pure: it gives the bytes, the face writes them.
#pragma once

#include <string>
#include <string_view>

#include "screen/text_screen.h"

namespace toolrate {

// A row as the transcript shows it: the codes of its first `columns` columns without the
// blanks (or code 0s) at their end.
std::string transcriptCodes(const TextScreen& screen, int row, int columns = TextScreen::kColumns);

class TranscriptText {
 public:
  // The bytes of a finished row; when its start is out already, only the rest.
  std::string finished(std::string_view codes);
  // The bytes that put `codes`, the start of the row in progress, out now, without its line
  // end; nothing unless it extends what is out already.
  std::string started(std::string_view codes);

  // Follows the screen after each operation: when the cursor comes up for a reply, what
  // stands before it is the question, which no key of the reply can erase.
  void follow(const TextScreen& screen);
  // The bytes that put the question waiting for its reply out, for the face to send before
  // it waits; nothing when no reply is typed or the question is out already.
  std::string waitingQuestion();

 private:
  std::string started_;   // the codes of the row in progress that are out already
  bool inReply_ = false;  // the cursor shows: a reply is being typed
  std::string question_;  // what stood before the cursor when it began
};

}  // namespace toolrate
