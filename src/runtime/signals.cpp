// The process's signal handlers. A handler only records what arrived and wakes the key wait
// through a self-pipe; the dialogue's thread acts on it. The one exception is a crash, where
// there is no later: the terminal is put back from the handler and the signal re-raised.
#include "runtime/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <initializer_list>

#include "runtime/run_ending.h"

namespace toolrate {
namespace {

// What the handlers write is all they can reach, so it lives here at file level.
std::atomic<int> terminatingSignal{0};
std::atomic<bool> endOfRunBegun{false};
std::atomic<void (*)()> crashRestore{nullptr};
int wakeRead = -1;
int wakeWrite = -1;

constexpr int kBreakSignals[] = {SIGINT, SIGQUIT};
constexpr int kTerminatingSignals[] = {SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

void wake() {
  const int saved = errno;
  if (wakeWrite >= 0) {
    const char byte = 0;
    [[maybe_unused]] ssize_t ignored = write(wakeWrite, &byte, 1);  // a full pipe already wakes
  }
  errno = saved;
}

void onBreak(int) {
  breakRequested = true;
  wake();
}

void onTermination(int signal) {
  int none = 0;
  terminatingSignal.compare_exchange_strong(none, signal);
  wake();
}

void onResize(int) {
  wake();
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
  if (wakeRead >= 0) return;
  int ends[2];
  if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
  wakeRead = ends[0];
  wakeWrite = ends[1];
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

void checkTerminationSignal() {
  if (endOfRunBegun) return;
  if (const int signal = terminatingSignal.load()) throw RunEnding::terminated(signal);
}

int pendingTerminationSignal() {
  return terminatingSignal.load();
}

void beginEndOfRun() {
  endOfRunBegun = true;
}

int signalWakeFd() {
  return wakeRead;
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
