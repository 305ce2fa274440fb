/*
 * Runs the dialogue until a RunEnding comes out of it, then shuts the run down and works out the
 * exit status and error line. The closing steps run in a fixed order, each shielded on its own, so
 * that one failing does not skip the next.
 */
#include "runtime/end_of_run.h"

#include "format/free_format.h"

namespace toolrate {
namespace {

// Nothing may cut the end of the run short: a step that fails is passed over.
template <class Step>
void regardless(Step&& step) {
  try {
    step();
  } catch (const RunEnding&) {
  }
}

// An overflow exits with 6, and SIGTERM, which is 15, with 143.
int exitStatusOf(const RunEnding& ending) {
  switch (ending.kind) {
    case RunEnding::Kind::Normal:
    case RunEnding::Kind::Break:
      return 0;
    case RunEnding::Kind::Error:
      return ending.code;
    case RunEnding::Kind::EndOfInput:
      return 1;
    case RunEnding::Kind::Signal:
      return 128 + ending.signal;
  }
  return 0;
}

}  // namespace

std::string errorReportText(std::uint16_t code, std::uint32_t location) {
  return "Error" + formatFreeWhole(code) + " at pgm-ctr:" + formatFreeWhole(location);
}

RunOutcome runProgram(DialogueServices& services) {
  try {
    runDialogue(services);
  } catch (const RunEnding& ending) {
    return endRun(ending, services);
  }
}

RunOutcome endRun(const RunEnding& ending, DialogueServices& services) {
  // Comes first, so that the termination checks no longer throw while the steps below run.
  services.control.beginEndOfRun();
  RunOutcome outcome{exitStatusOf(ending), {}};
  if (ending.kind == RunEnding::Kind::Error) {
    // Set outside the shielded steps, so the outcome has the line even when the screen fails. An
    // unknown location shows as 0.
    outcome.errorLine = errorReportText(ending.code, ending.location.value_or(0));
    regardless([&] { services.tones.waitForTones(); });
    regardless([&] {
      services.screen.setColors(7, 0);
      services.screen.putChars("\r");
      services.screen.putChars(outcome.errorLine);
    });
  } else if (ending.kind == RunEnding::Kind::EndOfInput) {
    outcome.errorLine = "toolrate: input ended while a reply was awaited";
  }
  regardless([&] { services.tones.waitForTones(); });
  regardless([&] { services.report.closeQuietly(); });
  regardless([&] { services.screen.restoreScreen(); });
  return outcome;
}

}  // namespace toolrate
