// The process's signal handlers. A handler only records what arrived, which marks the waits
// woken; the dialogue's thread acts on it. The one exception is a crash, where
// there is no later: the terminal is put back from the handler and the signal re-raised.
#include "posix/signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <initializer_list>

namespace toolrate {
namespace {

// The module's installed state, all that the handlers reach. `arrivals` is the one word they
// write, and `wokenSinceWait` what its records set for the next wait to see; the three hooks
// and the drawing flag are what they read: set by the terminal's side while the terminal is
// taken over.
constinit SignalArrivals arrivals;
std::atomic<bool> wokenSinceWait{false};
std::atomic<void (*)()> crashRestore{nullptr};
std::atomic<void (*)()> beforeStopHook{nullptr};
std::atomic<void (*)()> afterContinueHook{nullptr};
// Set while the dialogue's thread is in the terminal's output (see setDrawing).
std::atomic<std::uint32_t> drawing{0};
// The thread that runs the dialogue, whose waits an arrival on another thread must cut short;
// known once the handlers are installed.
pthread_t dialogueThread;
std::atomic<std::uint32_t> dialogueThreadKnown{0};

// What an arrival recorded on another thread sends the dialogue's thread: a signal that is
// ignored by default, held with the run's signals, and cuts the wait (or a write) short.
constexpr int kWakeSignal = SIGURG;

// A handler may touch an atomic only if no lock stands behind it on any processor, and only
// one of a whole word or more: a byte's operations some processors (riscv64) make of the
// wider word's, in libatomic.
template <class T>
constexpr bool kHandlerSafe = std::atomic<T>::is_always_lock_free &&
                              sizeof(std::atomic<T>) == sizeof(T) && sizeof(T) >= 4;
static_assert(kHandlerSafe<std::uint32_t>, "the drawing flag");
static_assert(kHandlerSafe<void (*)()>, "the hooks");

constexpr int kBreakSignals[] = {SIGINT, SIGQUIT};
// Every other signal whose default action ends the process, but the crashes: each ends the run
// as SIGTERM does, so that the report is closed and the terminal put back.
constexpr int kTerminatingSignals[] = {
    SIGTERM,   SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGPROF, SIGVTALRM, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP};

// How long a run that a signal ends may stay blocked in a write that the terminal does not
// take (curses tries such a write again when the signal cuts it short).
constexpr unsigned kDrawingGraceSeconds = 1;

// Puts the terminal back and ends the process with the status of `signal`, from a handler.
[[noreturn]] void endFromHandler(int signal) {
  if (void (*restore)() = crashRestore.exchange(nullptr)) restore();
  _exit(128 + signal);
}

void onBreak(int signal) {
  arrivals.recordBreak(signal);
  if (drawing.load()) alarm(kDrawingGraceSeconds);
}

// A termination while the terminal is being drawn on may find the dialogue's thread in a
// write that never returns: the alarm comes back to end the run from here if it is still
// there then.
void onTermination(int signal) {
  if (signal == SIGALRM && arrivals.endingSignal() != 0) {
    if (drawing.load()) endFromHandler(arrivals.endingSignal());
    return;  // the draw came back in time: the run is ending already
  }
  arrivals.recordTermination(signal);
  if (drawing.load()) alarm(kDrawingGraceSeconds);
}

// The kernel's SIGPIPE for a write of this process to a pipe that lost its reader names this
// process as its sender: that write fails with EPIPE, which the writer acts on. One that
// another process sent ends the run as any terminating signal does.
void onPipe(int signal, siginfo_t* info, void*) {
  const bool fromOutside = info->si_code <= 0 && info->si_pid != getpid();
  if (fromOutside) onTermination(signal);
}

void onWake(int) {}  // the wake-up is the cut-short wait itself

void onResize(int) {
  arrivals.recordResize();
}

void onCrash(int signal) {
  if (void (*restore)() = crashRestore.exchange(nullptr)) restore();
  // The handler was installed to reset itself, so this delivery takes the default action.
  raise(signal);
}

// `flags` without SA_RESTART for the signals that end the run: a write blocked on a reader
// that stopped then returns with EINTR, and the write loops look at the run's signals.
void handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

void onContinue(int) {
  const int saved = errno;
  if (void (*enter)() = afterContinueHook.load()) enter();
  errno = saved;
  arrivals.recordContinue();
}

// The default stop, with the terminal put back first. In an orphaned process group the
// stop does not happen and no SIGCONT follows, so the terminal is taken over again here too.
void onStop(int) {
  const int saved = errno;
  if (void (*restore)() = beforeStopHook.load()) restore();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &action, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  handle(SIGTSTP, onStop, SA_RESTART);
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

// The waker of the process's arrivals: a flag that the next wait looks at with the signals
// held, so that nothing has to be written from a handler.
// A signal can land on any thread that does not hold it, such as a helper thread in the
// instant before it holds the run's signals, and a helper thread records its own failure:
// the dialogue's thread, perhaps in its wait by then, is woken by a signal of its own.
class WaitWaker : public Waker {
 public:
  void wake() noexcept override {
    wokenSinceWait.store(true);
    if (dialogueThreadKnown.load() == 0 || pthread_equal(pthread_self(), dialogueThread)) return;
    const int saved = errno;
    pthread_kill(dialogueThread, kWakeSignal);
    errno = saved;
  }
};
WaitWaker waitWaker;

// The signals whose handlers record for the run: held in the threads that are not the
// dialogue's, and outside pollWakeable's wait on the dialogue's.
sigset_t runSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kBreakSignals) sigaddset(&set, signal);
  for (int signal : kTerminatingSignals) sigaddset(&set, signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
  for (int signal : {SIGPIPE, SIGWINCH, SIGTSTP, SIGCONT, kWakeSignal}) sigaddset(&set, signal);
  return set;
}

}  // namespace

void installSignalHandlers() {
  dialogueThread = pthread_self();
  dialogueThreadKnown.store(1);
  arrivals.wakeThrough(&waitWaker);
  handle(kWakeSignal, onWake, 0);
  for (int signal : kBreakSignals) handle(signal, onBreak, 0);
  for (int signal : kTerminatingSignals) handle(signal, onTermination, 0);
  // Real-time signals end the process by default too; those below SIGRTMIN are the C
  // library's own.
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) handle(signal, onTermination, 0);
  useCrashStack();
  for (int signal : kCrashSignals) handle(signal, onCrash, SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
  // The rest keep whatever a signal cut short going: they only ask for a repaint.
  handle(SIGWINCH, onResize, SA_RESTART);
  handle(SIGTSTP, onStop, SA_RESTART);
  handle(SIGCONT, onContinue, SA_RESTART);
  // A report past the file size limit: the write fails with EFBIG (error 61), rather than the
  // process being killed with nothing said.
  ::signal(SIGXFSZ, SIG_IGN);
  // A reader that stops taking the transcript must not kill the run: the write fails
  // instead, the transcript is given up, and the report is still made and closed.
  struct sigaction pipe {};
  pipe.sa_sigaction = onPipe;
  sigemptyset(&pipe.sa_mask);
  pipe.sa_flags = SA_SIGINFO;
  sigaction(SIGPIPE, &pipe, nullptr);
}

SignalArrivals& processSignalArrivals() {
  return arrivals;
}

void blockAsyncSignalsInThisThread() {
  const sigset_t set = runSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int pollWakeable(pollfd* fds, nfds_t count, int timeoutMs, bool& woken) {
  const sigset_t held = runSignals();
  sigset_t outside;
  pthread_sigmask(SIG_BLOCK, &held, &outside);
  woken = wokenSinceWait.exchange(false);
  int result = 0;
  if (!woken) {
    const timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1'000'000L};
    result = ppoll(fds, count, timeoutMs < 0 ? nullptr : &limit, &outside);
    // The handler ran inside the wait; what it marked is taken now, while the signals are
    // held again, so that one arriving from here on marks the next wait.
    if (result < 0 && errno == EINTR) {
      woken = true;
      wokenSinceWait.store(false);
      result = 0;
    }
  }
  const int error = errno;
  pthread_sigmask(SIG_SETMASK, &outside, nullptr);
  errno = error;
  return result;
}

// The alarm is only ever armed once a signal that ends the run has come, and only then is it
// set or cancelled here: one that the process inherited is left alone.
void setDrawing(bool inOutput) {
  drawing = inOutput ? 1 : 0;
  if (arrivals.endingSignal() == 0) return;
  // A draw begun after the signal came gets its second too; one that came back is not ended.
  alarm(inOutput ? kDrawingGraceSeconds : 0);
}

void setCrashRestore(void (*restore)()) {
  crashRestore = restore;
}

void setJobControl(void (*beforeStop)(), void (*afterContinue)()) {
  beforeStopHook = beforeStop;
  afterContinueHook = afterContinue;
}

}  // namespace toolrate
