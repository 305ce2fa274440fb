// A whole run in-process: the real screen model, line input, report channel and dialogue,
// with scripted keys, recording tones and pauses, and a screen that nobody watches.
#pragma once

#include "app/end_of_run.h"
#include "devices/system_devices.h"
#include "dialogue/dialogue.h"
#include "dialogue/random_sequence.h"
#include "dialogue/screen_target.h"
#include "editor/line_input.h"
#include "frontend/run_keys.h"
#include "report/report_file.h"
#include "screen/text_screen.h"
#include "support/fakes.h"
#include "support/scripted_keys.h"

namespace toolrate::testing {

// The display of a run that nobody watches: it counts the chances it had to catch up while
// the program worked.
class CountingDisplay : public BlankDisplay {
 public:
  void working(const TextScreen&) override { ++workNotices; }
  int workNotices = 0;
};

struct DialogueRun {
  SignalArrivals signals;  // this run's own: no handler writes it
  RunControl control{signals};
  ScriptedKeys keys{control};
  CountingDisplay display;
  RunKeys runKeys{keys, display, control};
  RecordingTones tones;
  TextScreen screen{display, {[this] { tones.playBeep(); }, [this] { runKeys.testBreak(); }}};
  LineInput input{screen, runKeys};
  ReportFile report{control, withScreenTarget(systemReportDevices(), screen)};
  RandomSequence random;
  RecordingPauser pauser{control};
  DialogueServices services{screen, input, report, tones, random, pauser, control};

  RunOutcome run() { return runProgram(services); }
};

}  // namespace toolrate::testing
