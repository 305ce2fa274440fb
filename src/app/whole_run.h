// A whole run put together from what a platform brings: its face (a Display and a Keyboard),
// its tones, its report devices, the clock of its pauses and the run's control. A platform's
// main makes these, calls runWhole, and writes what it returns on its standard error; nothing
// here knows which platform it is.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frontend/counted_pause.h"
#include "frontend/display.h"
#include "keys/keyboard.h"
#include "report/report_devices.h"
#include "runtime/run_control.h"
#include "tones/tone_queue.h"

namespace toolrate {

struct RunParts {
  Display& display;
  Keyboard& keyboard;
  // The run's tones; each call that may wait brings `display` up to date first (the tones
  // are made with its bringUpToDate), and where no sound device answers they ring its bell.
  ToneQueue& tones;
  ReportDevices devices;  // the run adds "SCRN:", its own screen
  PauseClock pauseClock;
  RunControl& control;
  // How a person finds a report's file again by its path as created (on Linux, the absolute
  // path); the path as it is when empty.
  std::function<std::string(const std::string&)> shownPath = {};
};

struct RunResult {
  int exitStatus = 0;
  // For standard error once the display is put back, in this order: the display's closing
  // notice, the run-time error's line (or why input ended, or the report's loss).
  std::vector<std::string> closingLines;
  // The disk file that holds the report, as it was created; empty when the report went to
  // a device, was never opened or was lost. A platform may say where it went.
  std::string reportPath;
  // What became of the report, for a person: "report written to PATH" (the shown path), the
  // same report "cut short by a break" (an error, a signal), "LPT1: request id is OFFICE-12";
  // empty when there is nothing to say or the report was lost.
  std::string reportLine;
  // Last, the line that says the transcript was given up; empty while it is whole.
  std::string transcriptLine;
};

// Runs the dialogue once on `parts`, ends the run and puts the display back.
RunResult runWhole(RunParts parts);

}  // namespace toolrate
