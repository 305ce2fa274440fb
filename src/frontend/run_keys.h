// The waits of a run on its face, the same for every face: a key for the line editor, a rest
// for the pauses and the break test of the screen and the editor. Each wait first looks at
// the run's control (a terminating signal, then a break), then at the keys taken in, then at
// the end of input; only then is the display brought up to date and the keyboard asked to
// wait, and after the wait the display follows what the control says changed meanwhile.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "frontend/display.h"
#include "keys/keyboard.h"
#include "runtime/run_control.h"

namespace toolrate {

class RunKeys {
 public:
  RunKeys(Keyboard& keyboard, Display& display, RunControl& control)
      : keyboard_(keyboard), display_(display), control_(control) {}

  RunControl& control() const { return control_; }
  // Waits for the next key. Returns nothing when a break waits to be taken, so that the
  // caller tests it; ends the run (throws RunEnding) at the end of input or on a terminating
  // signal.
  std::optional<std::uint8_t> waitKey();
  // A pause's wait: `most` at the longest, taking no key, acting on what a signal asked for
  // meanwhile (SIGTERM, SIGHUP and a break signal end the run at once; a typed break waits).
  void rest(std::chrono::milliseconds most);
  // The break test shared by writeText and the line editor: if a break is pending (typed,
  // perhaps while the program was busy, or signalled), take it, drop the waiting keys and
  // end the run with no message.
  void testBreak();

 private:
  Keyboard& keyboard_;
  Display& display_;
  RunControl& control_;
};

}  // namespace toolrate
