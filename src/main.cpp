// toolrate: the speed-and-feed calculator. Answers --help and --version, picks the full-screen
// or a line-mode front end, runs the dialogue once and turns the way the run ended into the
// exit status.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/command_line.h"
#include "app/end_of_run.h"
#include "app/error_line.h"
#include "app/manual_location.h"
#include "devices/system_devices.h"
#include "dialogue/dialogue.h"
#include "dialogue/random_sequence.h"
#include "dialogue/screen_target.h"
#include "editor/line_input.h"
#include "frontend/front_end.h"
#include "frontend/sleeping_pause.h"
#include "posix/signals.h"
#include "posix/start_up.h"
#include "report/report_file.h"
#include "runtime/error_codes.h"
#include "runtime/run_control.h"
#include "screen/text_screen.h"
#include "sound/system_tones.h"
#include "terminal/front_end_choice.h"

namespace {

// An answer that ends the program before the dialogue: the usage, the version or a refusal.
int endWithAnswer(const toolrate::CommandLineAnswer& answer) {
  std::fputs(answer.error.c_str(), stderr);
  std::fputs(answer.output.c_str(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return answer.exitStatus;
  // A usage that could not be written is no success, and says why.
  const std::string line = toolrate::standardErrorLine("standard output", errno);
  std::fprintf(stderr, "%s\n", line.c_str());
  return 1;
}

// What became of the report, for a person at the terminal; a script reading standard error
// gets silence.
void tellWhatBecameOfTheReport(const toolrate::ReportFile& report) {
  if (isatty(STDERR_FILENO) != 1) return;
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(report.diskPath(), error);
  const std::string line = report.closingLine(error ? report.diskPath() : path.string());
  if (!line.empty()) std::fprintf(stderr, "toolrate: %s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace toolrate;
  openClosedStandardDescriptors();
  checkStartUp();
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const CommandLineAnswer answer = answerCommandLine(arguments, TOOLRATE_VERSION, manualCommand);
  if (!answer.runDialogue) return endWithAnswer(answer);
  RunControl control(processSignalArrivals());  // acts on what the handlers record
  installSignalHandlers();
  std::unique_ptr<FrontEnd> frontEnd = openFrontEnd(control);
  std::unique_ptr<ToneQueue> tones =
      openSystemTones([&bell = *frontEnd] { bell.ringBell(); }, control);
  FrontEndWithTones face(*frontEnd, *tones);

  TextScreen screen(face);
  LineInput input(screen, *frontEnd);
  ReportFile report(control, withScreenTarget(systemReportDevices(), screen));
  RandomSequence random;
  std::unique_ptr<Pauser> pauser = makeSleepingPauser(*frontEnd);
  DialogueServices services{screen, input, report, face, random, *pauser, control};

  const RunOutcome outcome = runProgram(services);
  frontEnd->restoreTerminal();
  if (const std::string notice = frontEnd->closingNotice(); !notice.empty()) {
    std::fprintf(stderr, "%s\n", notice.c_str());
  }
  if (!outcome.errorLine.empty()) std::fprintf(stderr, "%s\n", outcome.errorLine.c_str());
  // A report that was removed is nowhere to be found; the line before said so.
  if (outcome.exitStatus != errorNumber(RunError::FileNotFound)) {
    tellWhatBecameOfTheReport(report);
  }
  // The transcript is lost, not the report: the run went on, and says so now.
  if (const int lost = frontEnd->transcriptError()) {
    const std::string line = standardErrorLine("standard output", lost);
    std::fprintf(stderr, "%s\n", line.c_str());
    return outcome.exitStatus == 0 ? 1 : outcome.exitStatus;
  }
  return outcome.exitStatus;
}
