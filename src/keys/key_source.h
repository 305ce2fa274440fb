// Where the keys of a reply come from: the terminal, standard input, or a test's script.
// Keys are PC character codes 0-255 (code 0 for keys that have none).
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/run_control.h"

namespace toolrate {

// The PC key codes that the line editor acts on.
inline constexpr std::uint8_t kBackspaceKey = 8;  // Left arrow arrives as this code too
inline constexpr std::uint8_t kEnterKey = 13;
inline constexpr std::uint8_t kEscapeKey = 27;

class KeySource {
 public:
  explicit KeySource(RunControl& control) : control_(control) {}
  virtual ~KeySource() = default;
  // The run these keys belong to: where a typed break goes and what a wait checks.
  RunControl& control() const { return control_; }
  // Waits for the next key. Returns nothing when the wait was cut short by something
  // asynchronous (a break request), so that the caller tests again before the next poll.
  // Ends the run (throws RunEnding) at the end of input or on a terminating signal.
  virtual std::optional<std::uint8_t> waitKey() = 0;
  // Takes in what has arrived meanwhile without waiting, so that a Ctrl+\ typed while the
  // program was busy is noticed; the keys stay queued as type-ahead.
  virtual void pump() {}
  // Drops every key waiting in the type-ahead buffer (a break does this).
  virtual void discardPending() = 0;

 private:
  RunControl& control_;
};

// The break test shared by writeText and the line editor: if a break is pending, clear it,
// drop the waiting keys and end the run with no message.
void testBreak(KeySource& keys);

}  // namespace toolrate
