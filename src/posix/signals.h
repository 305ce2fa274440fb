// Signals: SIGINT and SIGQUIT from outside record a break, with their number for the exit
// status; SIGTERM, SIGHUP and every other signal whose default ends the process are recorded
// and end the run at the next point that checks (see run_control.h), and cut short a write
// that waits; SIGPIPE only when another process sent it, since the program's own writes to a
// pipe without a reader fail with EPIPE instead. SIGXFSZ is ignored; crash signals (SIGSYS
// and SIGTRAP among them) restore the terminal and die. SIGTSTP puts the terminal back and stops;
// SIGCONT takes it over again. Handlers only record; everything else happens on the dialogue's
// thread, but for a run whose terminal takes no more output (see setDrawing).
//
// The process state that the handlers reach lives in this module alone: the one word they
// write (processSignalArrivals()) and three hooks that they only read, the crash restore and
// the job control's pair, lock-free atomics set here while the terminal is taken over. The
// hooks are the terminal's, not the run's: they say how to put the terminal back from a
// handler, where no object can be handed in, and what they put back (the saved modes, the
// bytes that leave the alternate screen) is kept by the terminal modes beside them.
#pragma once

#include <poll.h>

#include "runtime/signal_arrivals.h"

namespace toolrate {

void installSignalHandlers();
// What the installed handlers record; each record wakes the waits of pollWakeable.
SignalArrivals& processSignalArrivals();
// poll(2) on `fds` for at most `timeoutMs` (-1: no limit) that a signal the handlers record
// cuts short: it returns 0 with `woken` set then, also for a signal recorded since the last
// such wait returned. The signals are held from that look to the wait itself (ppoll with the
// mask of outside), so that none slips in between and is missed; no byte has to reach a pipe.
// -1 with errno when the poll fails.
int pollWakeable(pollfd* fds, nfds_t count, int timeoutMs, bool& woken);
// Blocks the asynchronous signals in the calling thread (helper threads call this).
void blockAsyncSignalsInThisThread();
// What a crash handler runs before the process dies: set once the terminal is taken over.
void setCrashRestore(void (*restore)());
// Set while the dialogue's thread writes to the terminal through a library that tries again
// when a signal cuts its write short: an ending signal that arrives then gives the write a
// second to return, after which the handler itself restores the terminal (through the crash
// restore) and ends the process with 128 + the signal.
void setDrawing(bool inOutput);

// Job control. SIGTSTP runs `beforeStop` (the terminal put back as the shell needs it) and
// stops the process; SIGCONT, after any stop, runs `afterContinue` (the program's terminal
// modes again) and records a continue. Both async-signal-safe; set while the terminal is
// taken over, else null.
void setJobControl(void (*beforeStop)(), void (*afterContinue)());

}  // namespace toolrate
