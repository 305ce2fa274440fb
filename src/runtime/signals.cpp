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

// The module's installed state, all that the handlers reach. `arrivals` is the one word they
// write (with the wake pipe's ends, opened once and never closed); the three hooks are what
// they read: set by the terminal's modes while the terminal is taken over.
constinit SignalArrivals arrivals;
std::atomic<void (*)()> crashRestore{nullptr};
std::atomic<void (*)()> beforeStop{nullptr};
std::atomic<void (*)()> afterContinue{nullptr};
// A handler may touch an atomic only if no lock stands behind it.
static_assert(std::atomic<void (*)()>::is_always_lock_free);

constexpr int kBreakSignals[] = {SIGINT, SIGQUIT};
constexpr int kTerminatingSignals[] = {SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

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

void onContinue(int) {
  const int saved = errno;
  if (void (*enter)() = afterContinue.load()) enter();
  errno = saved;
  arrivals.recordContinue();
}

// The default stop, with the terminal put back first. In an orphaned process group the
// stop does not happen and no SIGCONT follows, so the terminal is taken over again here too.
void onStop(int) {
  const int saved = errno;
  if (void (*restore)() = beforeStop.load()) restore();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &action, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  handle(SIGTSTP, onStop, 0);
  errno = saved;
  onContinue(SIGCONT);
}

// A stack overflow leaves no stack for the crash handler to run on, so it has one of its own
// (for the dialogue's thread, the one that runs deep).
void useCrashStack() {
  static char stack[64 * 1024];
  stack_t alternate{};
  alternate.ss_sp = stack;
  alternate.ss_size = sizeof stack;
  sigaltstack(&alternate, nullptr);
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
  useCrashStack();
  for (int signal : kCrashSignals) handle(signal, onCrash, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
  handle(SIGWINCH, onResize, 0);
  handle(SIGTSTP, onStop, 0);
  handle(SIGCONT, onContinue, 0);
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
  for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT})
    sigaddset(&set, signal);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void setCrashRestore(void (*restore)()) {
  crashRestore = restore;
}

void setJobControl(void (*stop)(), void (*resume)()) {
  beforeStop = stop;
  afterContinue = resume;
}

}  // namespace toolrate
