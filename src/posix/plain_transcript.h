// The plain record of a run on standard output: each screen row in UTF-8, without the blanks
// at its end, as the cursor leaves it. No escape sequences, so that it reads the same in a
// file, a pager or a terminal.
#pragma once

#include <string>
#include <string_view>

#include "runtime/run_control.h"
#include "screen/text_screen.h"

namespace toolrate {

// A row as the transcript shows it: its codes without the blanks (or code 0s) at its end.
std::string transcriptCodes(const TextScreen& screen, int row);

class PlainTranscript {
 public:
  // A write that waits for room gives up on a terminating signal in `control`'s run.
  PlainTranscript(int fd, const RunControl& control) : fd_(fd), control_(control) {}

  void write(std::string_view codes);
  // Why the transcript was given up, in the system's words; empty while it is whole. A line
  // that an ending signal cut short is not a loss: it ends the run there
  // (RunControl::checkInterruption), and the run says so in its status.
  const std::string& lostError() const { return lostError_; }

 private:
  int fd_;
  const RunControl& control_;
  std::string lostError_;
};

}  // namespace toolrate
