// toolrate for the Windows console: answers --help and --version, picks the console's face or
// the plain line mode when standard input is no console, runs the dialogue once and turns the
// way the run ended into the exit status.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/end_of_run.h"
#include "dialogue/dialogue.h"
#include "dialogue/random_sequence.h"
#include "dialogue/screen_target.h"
#include "editor/line_input.h"
#include "frontend/sleeping_pause.h"
#include "report/report_file.h"
#include "runtime/run_control.h"
#include "screen/text_screen.h"
#include "winapi/beep_tones.h"
#include "winapi/console_control.h"
#include "winapi/console_face.h"
#include "winapi/joined_front_end.h"
#include "winapi/plain_face.h"
#include "winapi/wake_event.h"
#include "winapi/windows_devices.h"

namespace {

// The manual of a Windows user: the README that came in the zip beside the program.
std::string manualCommand() { return "type README.txt"; }

int endWithAnswer(const toolrate::CommandLineAnswer& answer) {
  std::fputs(answer.error.c_str(), stderr);
  std::fputs(answer.output.c_str(), stdout);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? answer.exitStatus : 1;
}

// The run's face, chosen here alone: the console's own when standard input and output are
// one, else the plain line mode.
struct Face {
  std::unique_ptr<toolrate::Display> displayOwner;
  toolrate::Display* display = nullptr;
  toolrate::Keyboard* keyboard = nullptr;
};

Face openFace(const toolrate::WakeEvent& waker) {
  Face face;
  if (auto console = toolrate::openConsoleFace(waker)) {
    face.display = console.get();
    face.keyboard = console.get();
    face.displayOwner = std::move(console);
  } else {
    auto plain = toolrate::openPlainFace(waker);
    face.display = plain.get();
    face.keyboard = plain.get();
    face.displayOwner = std::move(plain);
  }
  return face;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace toolrate;
  // Bytes as they are: the transcript's line ends are LF, as on Linux.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const CommandLineAnswer answer =
      answerCommandLine(arguments, TOOLRATE_VERSION, manualCommand);
  if (!answer.runDialogue) return endWithAnswer(answer);

  WakeEvent waker;
  SignalArrivals& arrivals = processArrivals();
  arrivals.wakeThrough(-1, static_cast<int>(reinterpret_cast<std::intptr_t>(waker.handle())));
  RunControl control(arrivals);
  installControlHandler();
  Face face = openFace(waker);
  JoinedFrontEnd frontEnd(*face.display, *face.keyboard, control);
  std::unique_ptr<ToneQueue> tones = openWindowsTones(control);
  FrontEndWithTones faceWithTones(frontEnd, *tones);

  TextScreen screen(faceWithTones);
  LineInput input(screen, frontEnd);
  ReportFile report(control, withScreenTarget(windowsReportDevices(), screen));
  RandomSequence random;
  std::unique_ptr<Pauser> pauser = makeSleepingPauser(frontEnd);
  DialogueServices services{screen, input, report, faceWithTones, random, *pauser, control};

  const RunOutcome outcome = runProgram(services);
  face.display->putBack();
  if (const std::string notice = face.display->closingNotice(); !notice.empty()) {
    std::fprintf(stderr, "%s\n", notice.c_str());
  }
  if (!outcome.errorLine.empty()) std::fprintf(stderr, "%s\n", outcome.errorLine.c_str());
  // The transcript is lost, not the report: the run went on, and says so now.
  if (const std::string lost = face.display->transcriptError(); !lost.empty()) {
    std::fprintf(stderr, "toolrate: standard output: %s\n", lost.c_str());
    return outcome.exitStatus == 0 ? 1 : outcome.exitStatus;
  }
  return outcome.exitStatus;
}
