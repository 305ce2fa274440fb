// Signals: Ctrl+\ from outside (SIGINT, SIGQUIT) only records a break; SIGTERM and SIGHUP
// are recorded and end the run at the next point that checks (see run_control.h); crash
// signals restore the terminal and die. Handlers only record; everything else happens on
// the dialogue's thread.
#pragma once

#include "runtime/signal_arrivals.h"

namespace toolrate {

void installSignalHandlers();
// What the installed handlers record, with the wake pipe that they open.
SignalArrivals& processSignalArrivals();
// Blocks the asynchronous signals in the calling thread (helper threads call this).
void blockAsyncSignalsInThisThread();
// What a crash handler runs before the process dies: set once the terminal is taken over.
void setCrashRestore(void (*restore)());

}  // namespace toolrate
