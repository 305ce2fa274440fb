// When the terminal is brought up to date with the screen model. The model changes at once;
// the terminal gets the changes as one update before every wait (a key, a pause, a tone, the
// end of the run), and during output that does not wait at most a frame after the first
// change it has not seen, so that nothing a person can see is lost. Pure: the caller reads
// the clock.
#pragma once

#include <chrono>
#include <optional>

namespace toolrate {

class UpdatePacing {
 public:
  using Clock = std::chrono::steady_clock;
  // A sixtieth of a second: what a person sees as one picture.
  static constexpr std::chrono::microseconds kFrame{16'667};

  // The model changed at `now`. True when the terminal must be brought up to date now: a
  // change has waited a frame for it.
  bool changed(Clock::time_point now);
  // True when a change has waited a frame by `now`.
  bool due(Clock::time_point now) const { return firstUnseen_ && now - *firstUnseen_ >= kFrame; }
  // True while the terminal lacks changes of the model: a wait must bring it up to date.
  bool behind() const { return firstUnseen_.has_value(); }
  // The terminal shows the model as it is now.
  void upToDate() { firstUnseen_.reset(); }

 private:
  std::optional<Clock::time_point> firstUnseen_;
};

}  // namespace toolrate
