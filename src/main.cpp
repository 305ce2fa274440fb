// toolrate: the speed-and-feed calculator. Picks the terminal or the plain front end, runs
// the dialogue once and turns the way the run ended into the exit status.
#include <cstdio>

#include "console/front_end.h"
#include "console/line_input.h"
#include "console/random_sequence.h"
#include "console/sleeping_pause.h"
#include "console/system_tones.h"
#include "console/text_screen.h"
#include "dialogue/dialogue.h"
#include "report/report_file.h"
#include "runtime/end_of_run.h"
#include "runtime/run_control.h"
#include "runtime/signals.h"
#include "runtime/start_up.h"

int main() {
  using namespace toolrate;
  checkStartUp();
  RunControl control;  // acts on what the handlers record
  installSignalHandlers();
  std::unique_ptr<FrontEnd> frontEnd = openTerminalFrontEnd(control);
  if (!frontEnd) frontEnd = openPlainFrontEnd(0, 1, control);
  std::unique_ptr<ToneQueue> tones = openSystemTones(frontEnd->bellFd(), control);
  frontEnd->connect(*tones);

  TextScreen screen(*frontEnd);
  LineInput input(screen, *frontEnd);
  ReportFile report(screen, control);
  RandomSequence random;
  std::unique_ptr<Pauser> pauser = makeSleepingPauser(control);
  DialogueServices services{screen, input, report, *tones, random, *pauser, control};

  const RunOutcome outcome = runProgram(services);
  frontEnd->restoreTerminal();
  if (!outcome.errorLine.empty()) std::fprintf(stderr, "%s\n", outcome.errorLine.c_str());
  return outcome.exitStatus;
}
