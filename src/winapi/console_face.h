// The Windows console as a run's face: the 80 x 25 screen in a console screen buffer of its
// own, and the keys of the console's input.
//
// The screen goes to the console as its own cells (WriteConsoleOutputW, one call a changed
// row) rather than as virtual-terminal sequences: a cell's attribute is the PC's attribute
// byte, colour bits in the same places, so the screen model's cells go out as they are,
// without a sequence to build or a console mode to depend on, on every console host.
// The PC's blink bit would be the console's bright background: cells are shown unblinking.
//
// The run's own screen buffer is the console's alternate screen: activating the user's
// buffer again gives back its size, colours, contents and cursor untouched. What the run
// changes of the console besides, its input modes, is put back at every ending, a crash
// included. Cells are written in UTF-16, so the console's code pages stay as they are.
#pragma once

#include <memory>

#include "frontend/face.h"
#include "winapi/wake_event.h"

namespace toolrate {

// The face of the console on standard input and output, or none when they are no console.
std::unique_ptr<Face> openConsoleFace(const WakeEvent& waker);

}  // namespace toolrate
