// The one way out of a run: the error report, waiting for tones, closing the report file,
// restoring the screen, and the exit status.
#pragma once

#include <string>

#include "dialogue/dialogue.h"
#include "runtime/run_ending.h"

namespace toolrate {

struct RunOutcome {
  int exitStatus = 0;
  // For standard error once the terminal is restored: a run-time error's line in the system's
  // form (the screen shows its own), or why input ended.
  std::string errorLine;
};

// Runs the dialogue to its end and then the end-of-run path, once.
RunOutcome runProgram(DialogueServices& services);
// The end-of-run path for one ending.
RunOutcome endRun(const RunEnding& ending, DialogueServices& services);
// "Error", the free-format code, " at pgm-ctr:", the free-format location.
std::string errorReportText(std::uint16_t code, std::uint32_t location);

}  // namespace toolrate
