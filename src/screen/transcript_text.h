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

 private:
  std::string started_;  // the codes of the row in progress that are out already
};

}  // namespace toolrate
