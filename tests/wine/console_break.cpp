// Presses Ctrl+Break on a program's console, as a person would, for the tests under wine.
//
//   console_break run PROGRAM   runs PROGRAM on this console and, whenever another
//                               `console_break press` asks, presses Ctrl+Break: the
//                               console's event, or the program's own where the console
//                               cannot send one;
//                               ends with PROGRAM's exit status
//   console_break press         asks the running `console_break run` to press it
//
// Once PROGRAM has ended, `run` says on standard output whether the console is as it was
// before (the user's screen buffer active again, the input modes back).
#include <windows.h>

#include <cstdio>
#include <iterator>
#include <string>

namespace {

constexpr wchar_t kPressEvent[] = L"Local\\toolrate-console-break";

BOOL WINAPI ignoreBreak(DWORD event) {
  return event == CTRL_BREAK_EVENT;
}

constexpr wchar_t kMarker[] = L"console_break was here";
constexpr COORD kMarkerAt{0, 0};

// Whether the active screen buffer holds the marker written into the user's before the run.
bool userBufferActive() {
  const HANDLE active =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  wchar_t seen[std::size(kMarker)] = {};
  DWORD read = 0;
  const bool found =
      ReadConsoleOutputCharacterW(active, seen, std::size(kMarker) - 1, kMarkerAt, &read) &&
      std::wstring(seen, read) == kMarker;
  CloseHandle(active);
  return found;
}

int run(const wchar_t* program) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD modesBefore = 0;
  GetConsoleMode(input, &modesBefore);
  DWORD written = 0;
  WriteConsoleOutputCharacterW(GetStdHandle(STD_OUTPUT_HANDLE), kMarker, std::size(kMarker) - 1,
                               kMarkerAt, &written);
  const HANDLE press = CreateEventW(nullptr, FALSE, FALSE, kPressEvent);
  SetConsoleCtrlHandler(ignoreBreak, TRUE);  // the break is the program's, not ours
  std::wstring command = std::wstring(L"\"") + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "console_break: cannot start the program (%lu)\n", GetLastError());
    return 127;
  }
  const HANDLE handles[] = {process.hProcess, press};
  while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    if (GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0)) continue;
    // A console that cannot (wine's): the event that the program listens to for the key.
    const std::wstring name = L"Local\\toolrate-break-" + std::to_wstring(process.dwProcessId);
    const HANDLE key = OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str());
    if (key != nullptr) SetEvent(key);
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  DWORD modesAfter = 0;
  GetConsoleMode(input, &modesAfter);
  std::printf("console_break: %s, %s\n",
              userBufferActive() ? "the user's screen buffer" : "another screen buffer",
              modesAfter == modesBefore ? "the input modes as before" : "other input modes");
  std::fflush(stdout);
  return static_cast<int>(status);
}

int press() {
  const HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, kPressEvent);
  if (event == nullptr) {
    std::fprintf(stderr, "console_break: no program runs under console_break run\n");
    return 1;
  }
  return SetEvent(event) ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"run") return run(argv[2]);
  if (argc == 2 && std::wstring(argv[1]) == L"press") return press();
  std::fprintf(stderr, "usage: console_break run PROGRAM | console_break press\n");
  return 2;
}
