// toolrate for the Windows console: answers --help and --version, picks the console's face or
// the plain line mode when standard input is no console, runs the dialogue once through app/
// and turns the way the run ended into the exit status.
#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/whole_run.h"
#include "frontend/face.h"
#include "runtime/run_control.h"
#include "winapi/console_control.h"
#include "winapi/console_face.h"
#include "winapi/plain_face.h"
#include "winapi/wake_event.h"
#include "winapi/windows_devices.h"
#include "winapi/windows_tones.h"

namespace {

// The manual of a Windows user: the README that came in the zip beside the program.
std::string manualCommand() {
  return "type README.txt";
}

int endWithAnswer(const toolrate::CommandLineAnswer& answer) {
  std::fputs(answer.error.c_str(), stderr);
  std::fputs(answer.output.c_str(), stdout);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? answer.exitStatus : 1;
}

// The run's face, chosen here alone: the console's own when standard input and output are
// one, else the plain line mode.
std::unique_ptr<toolrate::Face> openFace(const toolrate::WakeEvent& waker) {
  if (std::unique_ptr<toolrate::Face> console = toolrate::openConsoleFace(waker)) return console;
  return toolrate::openPlainFace(waker);
}

std::chrono::nanoseconds steadyNow() {
  return std::chrono::steady_clock::now().time_since_epoch();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace toolrate;
  // Bytes as they are: the transcript's lines end in LF, as on Linux.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const CommandLineAnswer answer = answerCommandLine(arguments, TOOLRATE_VERSION, manualCommand);
  if (!answer.runDialogue) return endWithAnswer(answer);

  WakeEvent waker;
  processArrivals().wakeThrough(&waker);
  RunControl control(processArrivals());  // acts on what the control events record
  installControlHandler();
  const std::unique_ptr<Face> face = openFace(waker);
  const std::unique_ptr<ToneQueue> tones =
      openWindowsTones([&face = *face] { face.bringUpToDate(); }, control);
  const RunResult result =
      runWhole({*face, *face, *tones, windowsReportDevices(), steadyNow, control});
  for (const std::string& line : result.closingLines) std::fprintf(stderr, "%s\n", line.c_str());
  if (!result.transcriptLine.empty()) std::fprintf(stderr, "%s\n", result.transcriptLine.c_str());
  return result.exitStatus;
}
