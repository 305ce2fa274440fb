// When the terminal is brought up to date with the screen model. The model changes at once;
// the terminal gets the changes as one update before every wait (a key, a pause, a tone, the
// end of the run), and during output that does not wait a frame after the first change it
// has not seen (or the few changes after that until the clock is looked at again), so that
// nothing a person can see is lost. Pure: the caller reads the clock.
#pragma once

#include <chrono>
#include <concepts>
#include <optional>
#include <utility>

namespace toolrate {

class UpdatePacing {
 public:
  using Clock = std::chrono::steady_clock;
  // A sixtieth of a second: what a person sees as one picture.
  static constexpr std::chrono::microseconds kFrame{16'667};

  // The model changed at `now`. True when the terminal must be brought up to date now: a
  // change has waited a frame for it.
  bool changed(Clock::time_point now);
  // The same with the clock read by `readClock`, which is called only for the first change
  // the terminal lacks and for every kChangesPerLook-th after it: a report on the screen
  // makes tens of thousands of changes a second, and a look at the clock for each costs more
  // than the change.
  template <std::invocable ReadClock>
  bool changed(ReadClock&& readClock) {
    changedSinceWork_ = true;
    if (firstUnseen_ && ++changesUnlooked_ < kChangesPerLook) return false;
    changesUnlooked_ = 0;
    return changed(readClock());
  }
  // True when a change has waited a frame by `now`.
  bool due(Clock::time_point now) const { return firstUnseen_ && now - *firstUnseen_ >= kFrame; }
  // The same with the clock read by `readClock`, only when a change waits and none came
  // since the last call: work that writes nothing on the screen, such as a long report to a
  // file, never looks at it, and while the model changes its changes look (a look here at
  // every row of a report on the screen would draw each frame as the row ends).
  template <std::invocable ReadClock>
  bool due(ReadClock&& readClock) {
    if (!firstUnseen_ || std::exchange(changedSinceWork_, false)) return false;
    return due(readClock());
  }
  // True while the terminal lacks changes of the model: a wait must bring it up to date.
  bool behind() const { return firstUnseen_.has_value(); }
  // The terminal shows the model as it is now.
  void upToDate() {
    firstUnseen_.reset();
    changesUnlooked_ = 0;
  }

 private:
  static constexpr int kChangesPerLook = 16;

  std::optional<Clock::time_point> firstUnseen_;
  int changesUnlooked_ = 0;        // since the clock was last looked at
  bool changedSinceWork_ = false;  // since due(readClock) was last asked
};

}  // namespace toolrate
