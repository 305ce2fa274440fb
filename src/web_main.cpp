// toolrate in a web page: the page's face, tones and devices around the same run as on a
// terminal. The page calls toolrate_run for each run; the run tells the page how it ended.
#include <emscripten.h>

#include "app/end_of_run.h"
#include "dialogue/dialogue.h"
#include "dialogue/random_sequence.h"
#include "dialogue/screen_target.h"
#include "editor/line_input.h"
#include "frontend/sleeping_pause.h"
#include "report/report_file.h"
#include "runtime/run_control.h"
#include "screen/text_screen.h"
#include "web/page_bridge.h"
#include "web/page_devices.h"
#include "web/page_front_end.h"
#include "web/page_tones.h"

extern "C" EMSCRIPTEN_KEEPALIVE void toolrate_run() {
  using namespace toolrate;
  // No signals reach a page: its breaks come from the keys and the Break button.
  SignalArrivals arrivals;
  RunControl control(arrivals);
  PageFrontEnd frontEnd(control);
  PageTones tones;
  FrontEndWithTones face(frontEnd, tones);

  TextScreen screen(face);
  LineInput input(screen, frontEnd);
  PageFileSystem files;
  ReportFile report(control, withScreenTarget(pageReportDevices(files), screen));
  RandomSequence random;
  std::unique_ptr<Pauser> pauser = makeSleepingPauser(frontEnd);
  DialogueServices services{screen, input, report, face, random, *pauser, control};

  const RunOutcome outcome = runProgram(services);
  frontEnd.restoreTerminal();
  toolrate_ended(outcome.exitStatus, outcome.errorLine.c_str());
}

int main() {
  return 0;
}
