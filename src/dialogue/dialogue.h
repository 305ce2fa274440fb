// The main dialogue: the program itself, one straight run from the opening question to the
// closing screen, with the loop over diameter ranges as its only repetition.
#pragma once

#include "dialogue/random_sequence.h"
#include "editor/line_input.h"
#include "frontend/pauser.h"
#include "report/report_file.h"
#include "runtime/run_control.h"
#include "screen/text_screen.h"
#include "tones/tone_queue.h"

namespace toolrate {

struct DialogueServices {
  TextScreen& screen;
  LineInput& input;
  ReportFile& report;
  ToneQueue& tones;
  RandomSequence& random;
  Pauser& pauser;
  RunControl& control;
};

// Never returns: the run ends by throwing RunEnding (the closing screen, a break, an error).
[[noreturn]] void runDialogue(DialogueServices& services);

}  // namespace toolrate
