// The console's control events: Ctrl+Break is the PC's break key and requests a break;
// closing the window, logging off and shutting down end the run as SIGHUP does on Linux
// (the report closed, the console put back, status 129); a Ctrl+C that the console still
// reports as an event (a terminal under wine does) becomes the character 3 that it is on
// the PC. Another program of the session may press Ctrl+Break too, through the event named
// Local\toolrate-break-PID, where the console cannot generate its own (wine's). A crash puts
// the console back before the process dies.
//
// The handlers reach the process's one record of arrivals (processArrivals()) and, while the
// console is taken over, one crash restore: lock-free atomics kept here, since a handler is
// given no object.
#pragma once

#include "runtime/signal_arrivals.h"

namespace toolrate {

// The signal number whose status a closed console's run ends with, as SIGHUP's on Linux.
inline constexpr int kHangUpSignal = 1;

SignalArrivals& processArrivals();
void installControlHandler();
// What the unhandled-exception filter runs before the process dies; null when nothing is
// taken over.
void setCrashRestore(void (*restore)());

}  // namespace toolrate
