#include "winapi/console_control.h"

#include <windows.h>

#include <atomic>
#include <string>

namespace toolrate {
namespace {

std::atomic<void (*)()> crashRestore{nullptr};
static_assert(std::atomic<void (*)()>::is_always_lock_free);

// The Ctrl+C key event that the console would have queued with processed input off.
void queueControlC() {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = TRUE;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = 'C';
  record.Event.KeyEvent.uChar.UnicodeChar = 3;
  record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
  DWORD written = 0;
  WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), &record, 1, &written);
}

BOOL WINAPI onControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      queueControlC();
      return TRUE;
    case CTRL_BREAK_EVENT:
      processArrivals().recordBreak();
      return TRUE;
    default:
      // The process ends when this returns: the run's end path, on the dialogue's thread,
      // ends it first (within the seconds the system allows).
      processArrivals().recordTermination(kHangUpSignal);
      Sleep(INFINITE);
      return TRUE;
  }
}

// The break key pressed by another program of this session (a test, a remote keyboard), for
// consoles that cannot generate the console's own event: the event named after this process.
void CALLBACK onBreakPressed(void*, BOOLEAN) {
  processArrivals().recordBreak();
}

void listenForBreakPresses() {
  const std::wstring name = L"Local\\toolrate-break-" + std::to_wstring(GetCurrentProcessId());
  const HANDLE pressed = CreateEventW(nullptr, FALSE, FALSE, name.c_str());
  HANDLE wait = nullptr;
  if (pressed != nullptr) {
    RegisterWaitForSingleObject(&wait, pressed, onBreakPressed, nullptr, INFINITE,
                                WT_EXECUTEDEFAULT);
  }
}

LONG WINAPI onCrash(EXCEPTION_POINTERS*) {
  if (void (*restore)() = crashRestore.exchange(nullptr)) restore();
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

SignalArrivals& processArrivals() {
  static SignalArrivals arrivals;
  return arrivals;
}

void installControlHandler() {
  SetConsoleCtrlHandler(onControlEvent, TRUE);
  SetUnhandledExceptionFilter(onCrash);
  listenForBreakPresses();
}

void setCrashRestore(void (*restore)()) {
  crashRestore = restore;
}

}  // namespace toolrate
