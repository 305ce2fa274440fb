// The plain record of a run on standard output: each screen row in UTF-8, without the blanks
// at its end, as the cursor leaves it. No escape sequences, so that it reads the same in a
// file, a pager or a terminal.
#pragma once

#include <string>
#include <string_view>

#include "runtime/run_control.h"
#include "screen/text_screen.h"
#include "screen/transcript_text.h"

namespace toolrate {

class PlainTranscript {
 public:
  // A write that waits for room gives up on a terminating signal in `control`'s run.
  PlainTranscript(int fd, const RunControl& control) : fd_(fd), control_(control) {}

  // A finished row. When its question is out already (showWaitingQuestion), only the rest
  // goes out, so that the row reads the same as if it had been written at once.
  void write(std::string_view codes);
  // Follows the screen after each operation, for the question a reply is typed after.
  void follow(const TextScreen& screen) { text_.follow(screen); }
  // Writes the question waiting for its reply now, without its line end, so that a program
  // on the other end of the pipe sees it before it answers.
  void showWaitingQuestion();
  // Why the transcript was given up, in the system's words; empty while it is whole. A line
  // that an ending signal cut short is not a loss: it ends the run there
  // (RunControl::checkInterruption), and the run says so in its status.
  const std::string& lostError() const { return lostError_; }

 private:
  void send(const std::string& bytes);

  int fd_;
  const RunControl& control_;
  std::string lostError_;
  TranscriptText text_;
};

}  // namespace toolrate
