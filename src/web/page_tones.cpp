/*
 * Schedules tones end to end on the page's clock, so the run goes on while they sound. queue()
 * takes the start from end_, where the tone before it stops, and first rests while two tones have
 * yet to begin. A tone of no length instead empties the queue and moves end_ back to the present.
 */
#include "web/page_tones.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "web/page_bridge.h"

namespace toolrate {
namespace {

double millisecondsOf(std::uint32_t periods) {
  return std::chrono::duration<double, std::milli>(periodsToTime(periods)).count();
}

}  // namespace

void PageTones::playTone(std::int16_t frequency, Extended duration) {
  showFirst_();
  const std::optional<ToneEntry> entry = toneEntryFor(frequency, duration);
  if (entry) {
    queue(*entry);
    return;
  }
  // A tone of no length stops what sounds.
  toolrate_silence();
  starts_.clear();
  end_ = toolrate_now();
}

void PageTones::playBeep() {
  showFirst_();
  queue(kBeep);
}

void PageTones::waitForTones() {
  showFirst_();
  restUntil(end_);
}

void PageTones::queue(const ToneEntry& entry) {
  dropBegun(toolrate_now());
  while (starts_.size() >= kWaitingPlaces) {
    restUntil(starts_.front());
    dropBegun(toolrate_now());
  }
  // After a pause the clock wins: with end_ at 500 and the clock at 800, the tone starts at 800,
  // not in the past.
  const double start = std::max(toolrate_now(), end_);
  const double length = millisecondsOf(entry.length);
  toolrate_tone(entry.divisor, start, length);
  starts_.push_back(start);
  end_ = start + length;
}

void PageTones::dropBegun(double now) {
  while (!starts_.empty() && starts_.front() <= now) starts_.pop_front();
}

void PageTones::restUntil(double time) {
  // A key can wake the rest early, so the clock is read again.
  for (double now = toolrate_now(); now < time; now = toolrate_now()) {
    toolrate_await_rest(static_cast<int>(std::ceil(time - now)));
  }
}

}  // namespace toolrate
