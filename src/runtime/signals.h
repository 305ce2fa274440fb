// Signals: Ctrl+\ from outside (SIGINT, SIGQUIT) only sets breakRequested; SIGTERM and SIGHUP
// are recorded and end the run at the next point that checks; crash signals restore the
// terminal and die. SIGTSTP puts the terminal back and stops; SIGCONT takes it over again.
// Handlers only record; everything else happens on the dialogue's thread.
#pragma once

namespace toolrate {

void installSignalHandlers();
// Ends the run (throws RunEnding::terminated) when SIGTERM or SIGHUP has arrived, unless the
// end of the run has already begun.
void checkTerminationSignal();
// The SIGTERM or SIGHUP that has arrived, 0 for none, whether or not the end of the run has
// begun: the end's own waits give up on it.
int pendingTerminationSignal();
// From here on no break, error or signal is acted on: the end-of-run path runs to its end.
void beginEndOfRun();
// A descriptor that becomes readable when a signal has arrived, for waits that poll().
int signalWakeFd();
// Blocks the asynchronous signals in the calling thread (helper threads call this).
void blockAsyncSignalsInThisThread();
// What a crash handler runs before the process dies: set once the terminal is taken over.
void setCrashRestore(void (*restore)());

// Job control. SIGTSTP runs `beforeStop` (the terminal put back as the shell needs it) and
// stops the process; SIGCONT, after any stop, runs `afterContinue` (the program's terminal
// modes again). Both async-signal-safe; set while the terminal is taken over, else null.
void setJobControl(void (*beforeStop)(), void (*afterContinue)());
// True once after a resize (SIGWINCH) arrived: the terminal's size is asked only then.
bool takeResizeSignal();
// True once after the process was continued: the screen must be entered and drawn again.
bool takeContinueSignal();

}  // namespace toolrate
