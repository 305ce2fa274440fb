// toolrate: the speed-and-feed calculator on Linux. Answers --help and --version, opens the
// face that launch/ chooses, runs the dialogue once through app/ and turns the way the run
// ended into the exit status.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/command_line.h"
#include "app/error_line.h"
#include "app/whole_run.h"
#include "devices/system_devices.h"
#include "launch/face_choice.h"
#include "launch/manual_location.h"
#include "posix/signals.h"
#include "posix/start_up.h"
#include "runtime/run_control.h"
#include "sound/system_tones.h"

namespace {

// An answer that ends the program before the dialogue: the usage, the version or a refusal.
int endWithAnswer(const toolrate::CommandLineAnswer& answer) {
  std::fputs(answer.error.c_str(), stderr);
  std::fputs(answer.output.c_str(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return answer.exitStatus;
  // A usage that could not be written is no success, and says why.
  const std::string line = toolrate::standardErrorLine("standard output", std::strerror(errno));
  std::fprintf(stderr, "%s\n", line.c_str());
  return 1;
}

// A report's file as a person finds it again: its absolute path.
std::string absolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

std::chrono::nanoseconds steadyNow() {
  return std::chrono::steady_clock::now().time_since_epoch();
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
  const std::unique_ptr<Face> face = openFace(control);
  const std::unique_ptr<ToneQueue> tones = openSystemTones(
      [&face = *face] { face.ringBell(); }, [&face = *face] { face.bringUpToDate(); }, control);

  const RunResult result =
      runWhole({*face, *face, *tones, systemReportDevices(), steadyNow, control, absolutePath});
  for (const std::string& line : result.closingLines) std::fprintf(stderr, "%s\n", line.c_str());
  // What became of the report, for a person at the terminal; a script reading standard error
  // gets silence on success.
  if (!result.reportLine.empty() && isatty(STDERR_FILENO) == 1) {
    std::fprintf(stderr, "toolrate: %s\n", result.reportLine.c_str());
  }
  if (!result.transcriptLine.empty()) std::fprintf(stderr, "%s\n", result.transcriptLine.c_str());
  return result.exitStatus;
}
