#include "app/end_of_run.h"

#include "app/error_line.h"
#include "format/free_format.h"

namespace toolrate {
namespace {

// Nothing may cut the end of the run short: a step that fails, in any way, is passed over.
template <class Step>
void regardless(Step&& step) {
  try {
    step();
  } catch (...) {
  }
}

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
  RunEnding ending;
  try {
    runDialogue(services);
  } catch (const RunEnding& thrown) {
    ending = thrown;
  } catch (...) {
    // Thrown outside every step that can fail: no location to name.
    ending = endingOfForeignException();
  }
  return endRun(ending, services);
}

RunOutcome endRun(const RunEnding& ending, DialogueServices& services) {
  services.control.beginEndOfRun();
  RunOutcome outcome{exitStatusOf(ending), {}};
  if (ending.kind == RunEnding::Kind::Error) {
    const RunErrorPlace place{ending.code, ending.location.value_or(0)};
    regardless(
        [&] { outcome.errorLine = standardErrorLine(ending.subject, ending.systemError, place); });
    regardless([&] { services.tones.waitForTones(); });
    regardless([&] {
      const std::string shown = errorReportText(place.code, place.location);
      services.screen.setColors(7, 0);
      services.screen.putChars("\r");
      services.screen.putChars(shown);
    });
  } else if (ending.kind == RunEnding::Kind::EndOfInput) {
    outcome.errorLine = "toolrate: input ended while a reply was awaited";
  }
  regardless([&] { services.tones.waitForTones(); });
  // A SIGTERM or SIGHUP that cut the wait short, or came while the run was ending well,
  // ends it as it would anywhere else: with the signal's status.
  if (const int signal = services.control.terminatingSignal();
      signal != 0 && outcome.exitStatus == 0) {
    outcome.exitStatus = 128 + signal;
  }
  regardless([&] { services.report.closeQuietly(); });
  regardless([&] { services.screen.restoreScreen(); });
  return outcome;
}

}  // namespace toolrate
