// The run's tones in the page: each one handed to Web Audio at its place on the page's clock,
// one straight after the other, with two waiting at most, as the player of a terminal keeps
// them. Where the browser lets no sound play yet, the grid flashes at each tone instead,
// and the tones keep their lengths.
#pragma once

#include <deque>
#include <functional>
#include <utility>

#include "tones/tone_player.h"

namespace toolrate {

class PageTones final : public ToneQueue {
 public:
  // `showFirst`, the display's, is called at the start of each call, which may wait: what
  // was written before a tone is on the grid while it sounds.
  explicit PageTones(std::function<void()> showFirst) : showFirst_(std::move(showFirst)) {}

  void playTone(std::int16_t frequency, Extended duration) override;
  void playBeep() override;
  void waitForTones() override;

 private:
  static constexpr std::size_t kWaitingPlaces = 2;

  void queue(const ToneEntry& entry);
  // Forgets the tones that have begun by `now`: they no longer wait.
  void dropBegun(double now);
  static void restUntil(double time);

  std::function<void()> showFirst_;
  std::deque<double> starts_;  // of the tones not yet begun, in milliseconds on the clock
  double end_ = 0;             // where the last tone queued ends
};

}  // namespace toolrate
