// The process's signal handlers. A handler only records what arrived and wakes the key wait
// through a self-pipe; the dialogue's thread acts on it. The one exception is a crash, where
// there is no later: the terminal is put back from the handler and the signal re-raised.
#include "runtime/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <initializer_list>

namespace toolrate {
namespace {

// The module's installed state, all that the handlers reach: what they record (with the
// wake pipe's ends, opened once and never closed) and the crash hook.
constinit SignalArrivals arrivals;
std::atomic<void (*)()> crashRestore{nullptr};
static_assert(std::atomic<void (*)()>::is_always_lock_free);

constexpr int kBreakSignals[] = {SIGINT, SIGQUIT};
constexpr int kTerminatingSignals[] = {SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

void onBreak(int) {
  arrivals.recordBreak();
}

void onTermination(int signal) {
  arrivals.recordTermination(signal);
}

void onResize(int) {
  arrivals.recordResize();
}

void onCrash(int signal) {
  if (void (*restore)() = crashRestore.exchange(nullptr)) restore();
  // The handler was installed to reset itself, so this delivery takes the default action.
  raise(signal);
}

void handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Restarting keeps the report's and the screen's writes whole; the key wait's poll()
  // is never restarted and so still wakes.
  action.sa_flags = SA_RESTART | flags;
  sigaction(signal, &action, nullptr);
}

void openWakePipe() {
  if (arrivals.wakeFd() >= 0) return;
  int ends[2];
  if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
  arrivals.wakeThrough(ends[0], ends[1]);
}

}  // namespace

void installSignalHandlers() {
  openWakePipe();
  for (int signal : kBreakSignals) handle(signal, onBreak, 0);
  for (int signal : kTerminatingSignals) handle(signal, onTermination, 0);
  for (int signal : kCrashSignals) handle(signal, onCrash, SA_RESETHAND | SA_NODEFER);
  handle(SIGWINCH, onResize, 0);
  // A reader that stops taking the transcript must not kill the run: the write fails
  // instead, the transcript is given up, and the report is still made and closed.
  ::signal(SIGPIPE, SIG_IGN);
}

SignalArrivals& processSignalArrivals() {
  return arrivals;
}

void blockAsyncSignalsInThisThread() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH}) sigaddset(&set, signal);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void setCrashRestore(void (*restore)()) {
  crashRestore = restore;
}

}  // namespace toolrate
