// toolrate for the Windows console: answers --help and --version, picks the console's face or
// the plain line mode when standard input is no console, runs the dialogue once through app/
// and turns the way the run ended into the exit status.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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
#include "windows/file_names.h"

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

// A report's file as a person finds it again: its full path.
std::string fullPath(const std::string& path) {
  const std::u16string name = toolrate::utf16Of(path);
  const std::wstring wide(name.begin(), name.end());
  std::wstring full(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
  const DWORD length =
      GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return path;
  return toolrate::utf8Of(std::u16string(full.begin(), full.begin() + length));
}

// A line for standard error: in UTF-16 to a console, which shows UTF-8 only in that code
// page, else as UTF-8 bytes.
void tellStandardError(const std::string& line) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(error, &mode)) {
    std::fprintf(stderr, "%s\n", line.c_str());
    return;
  }
  const std::u16string text = toolrate::utf16Of(line + "\n");
  DWORD written = 0;
  WriteConsoleW(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

bool standardErrorIsAConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::chrono::nanoseconds steadyNow() {
  return std::chrono::steady_clock::now().time_since_epoch();
}

// The dialogue, once, with the console or the pipes as its face; the exit status it ends
// with. Everything it wrote is out and the console is put back when this returns.
int runDialogue() {
  using namespace toolrate;
  WakeEvent waker;
  processArrivals().wakeThrough(&waker);
  RunControl control(processArrivals());  // acts on what the control events record
  installControlHandler();
  const std::unique_ptr<Face> face = openFace(waker);
  const std::unique_ptr<ToneQueue> tones =
      openWindowsTones([&face = *face] { face.bringUpToDate(); }, control);
  const RunResult result =
      runWhole({*face, *face, *tones, windowsReportDevices(), steadyNow, control, fullPath});
  for (const std::string& line : result.closingLines) tellStandardError(line);
  // Where the report went, for a person at the console; a script gets silence on success.
  if (!result.reportLine.empty() && standardErrorIsAConsole()) {
    tellStandardError("toolrate: " + result.reportLine);
  }
  if (!result.transcriptLine.empty()) tellStandardError(result.transcriptLine);
  return result.exitStatus;
}

// Ends the process at once after a run, everything written and the console put back.
// ExitProcess would first stop the threads that may still be inside the system (the reader
// of standard input in a read that nothing answers, the break listener's wait, an audio
// device that stopped answering) and then detach every library, which can wait on a lock
// that one of them held. Under wine on a loaded machine that exit outlasted the half second
// the wine server allows, and the process was killed instead of ending with its status.
[[noreturn]] void endProcess(int status) {
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  std::_Exit(status);  // not reached: the current process ends inside the call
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
  endProcess(runDialogue());
}
