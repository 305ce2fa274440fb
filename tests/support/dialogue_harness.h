// A whole run in-process: the real screen model, line input, report channel and dialogue,
// with scripted keys, recording tones and pauses, and a screen that nobody watches.
#pragma once

#include "app/end_of_run.h"
#include "devices/system_devices.h"
#include "dialogue/dialogue.h"
#include "dialogue/random_sequence.h"
#include "dialogue/screen_target.h"
#include "editor/line_input.h"
#include "report/report_file.h"
#include "screen/text_screen.h"
#include "support/fakes.h"
#include "support/scripted_keys.h"

namespace toolrate::testing {

class BreakTestingHooks : public ScreenHooks {
 public:
  explicit BreakTestingHooks(KeySource& keys) : keys_(keys) {}
  void bell() override { ++bells; }
  void breakTest() override { testBreak(keys_); }
  void working(const TextScreen&) override { ++workNotices; }
  int bells = 0;
  int workNotices = 0;  // the chances a display had to catch up while the program worked

 private:
  KeySource& keys_;
};

struct DialogueRun {
  SignalArrivals signals;  // this run's own: no handler writes it
  RunControl control{signals};
  ScriptedKeys keys{control};
  BreakTestingHooks hooks{keys};
  TextScreen screen{hooks};
  LineInput input{screen, keys};
  ReportFile report{control, withScreenTarget(systemReportDevices(), screen)};
  RecordingTones tones;
  RandomSequence random;
  RecordingPauser pauser{control};
  DialogueServices services{screen, input, report, tones, random, pauser, control};

  RunOutcome run() { return runProgram(services); }
};

}  // namespace toolrate::testing
