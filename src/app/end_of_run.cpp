#include "app/end_of_run.h"

#include "app/error_line.h"
#include "dialogue/locations.h"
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

// A break typed at the keyboard is a way to finish (0); one that a signal from outside asked
// for ends with that signal's status, so that a script can tell the two apart.
int exitStatusOf(const RunEnding& ending, const RunControl& control) {
  switch (ending.kind) {
    case RunEnding::Kind::Normal:
      return 0;
    case RunEnding::Kind::Break:
      return control.breakSignal() != 0 ? 128 + control.breakSignal() : 0;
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
  RunOutcome outcome{exitStatusOf(ending, services.control), {}};
  if (ending.kind == RunEnding::Kind::Error) {
    const RunErrorPlace place{ending.code, ending.location.value_or(0)};
    regardless(
        [&] { outcome.errorLine = standardErrorLine(ending.subject, ending.systemText, place); });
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
  // A thread that failed while the run was ending well fails it all the same, at the tone
  // that the end waited for.
  if (const int failed = services.control.threadFailure(); failed != 0 && outcome.exitStatus == 0) {
    const RunErrorPlace place{static_cast<std::uint16_t>(failed), location::kClosingTone};
    outcome.exitStatus = failed;
    outcome.errorLine = standardErrorLine("", "", place);
  }
  // A SIGTERM or SIGHUP that cut the wait short, or came while the run was ending well,
  // ends it as it would anywhere else: with the signal's status.
  if (const int signal = services.control.terminatingSignal();
      signal != 0 && outcome.exitStatus == 0) {
    outcome.exitStatus = 128 + signal;
  }
  // A report removed during the run is lost, however the run ended: unless an error came
  // first, that is the run's status (the screen stays as the ending left it).
  std::optional<RunEnding> lost;
  regardless([&] { lost = services.report.closeQuietly(ending); });
  if (lost && ending.kind != RunEnding::Kind::Error) {
    outcome.exitStatus = errorNumber(RunError::FileNotFound);
    if (!outcome.errorLine.empty()) outcome.errorLine += '\n';
    // Found when the report was closed, as a run that ended well finds it.
    outcome.errorLine += standardErrorLine(
        services.report.diskPath(), lost->systemText,
        RunErrorPlace{errorNumber(RunError::FileNotFound), location::kCloseReport});
  }
  regardless([&] { services.screen.restoreScreen(); });
  return outcome;
}

}  // namespace toolrate
