#include "runtime/signals.h"

namespace toolrate {

// Placeholder until the terminal adapter lands.
void installSignalHandlers() {}
void checkTerminationSignal() {}
void beginEndOfRun() {}
int signalWakeFd() { return -1; }
void blockAsyncSignalsInThisThread() {}
void setCrashRestore(void (*)()) {}

}  // namespace toolrate
