// Where the keys of a run come from: a terminal, standard input, a console, a page, or a
// test's script. Keys are PC character codes 0-255 (code 0 for keys that have none). A
// keyboard only takes keys in and waits; what a wait does with a break, a signal or the end
// of input is the run's (frontend/run_keys.h), the same for every keyboard.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace toolrate {

// The PC key codes that the line editor acts on.
inline constexpr std::uint8_t kBackspaceKey = 8;  // Left arrow arrives as this code too
inline constexpr std::uint8_t kEnterKey = 13;
inline constexpr std::uint8_t kEscapeKey = 27;

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The next key taken in, if one is there; never waits.
  virtual std::optional<std::uint8_t> takeKey() = 0;
  // Input has ended and every key taken in has been taken.
  virtual bool inputEnded() const = 0;
  // Until input arrives, or the run's control wakes the wait (a break, a terminating signal,
  // a resize, a continue); it may also return for no reason. Never takes a key itself. A
  // wait that fails ends the run (a run-time error) rather than returning at once for ever.
  virtual void awaitInput() = 0;
  // Until `most` has passed or the run's control wakes the wait, taking no key.
  virtual void awaitRest(std::chrono::milliseconds most) = 0;
  // Takes in what has arrived meanwhile without waiting, so that a Ctrl+\ typed while the
  // program was busy is noticed; the keys stay queued as type-ahead.
  virtual void pump() {}
  // Drops every key waiting in the type-ahead buffer (a break does this).
  virtual void discardPending() = 0;
};

}  // namespace toolrate
