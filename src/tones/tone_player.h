// The tone queue and its player thread. The player keeps its own timeline in player periods
// (2048 / 1193182 s, 1/32 of a clock tick) on an injected clock, and feeds the sound device a
// little ahead of that timeline, so tones follow one another without gaps and the dialogue
// never waits on the device.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "arithmetic/extended.h"
#include "runtime/run_control.h"
#include "tones/tone_queue.h"

namespace toolrate {

inline constexpr Extended kTimerHz = 1193182;
inline constexpr int kTimerCountsPerPeriod = 2048;  // one player period

// One waiting tone: the speaker divisor (1193182 / divisor Hz) and its length in periods.
struct ToneEntry {
  std::uint16_t divisor = 0;
  std::uint32_t length = 0;
  bool operator==(const ToneEntry&) const = default;
};

// The entry that playTone queues; nothing for a duration of 0 (which stops the sounding
// tone). Error 5 for a duration outside 0..2^26 ticks or a frequency below 37; error 6 for a
// duration whose length does not fit in 2^31 - 1 periods.
std::optional<ToneEntry> toneEntryFor(std::int16_t frequency, Extended duration);
inline constexpr ToneEntry kBeep{1492, 144};

// Where the tones sound. Called on the player thread only.
class ToneDevice {
 public:
  virtual ~ToneDevice() = default;
  // A tone begins straight after the previous one (or after silence).
  virtual void beginTone(std::uint16_t divisor, std::uint32_t length) = 0;
  // The next `periods` periods of the tone begun last.
  virtual void extendTone(std::uint32_t periods) = 0;
  // The queue ran dry: returns once everything handed over has sounded.
  virtual void finish() = 0;
  // Silence at once, dropping whatever has not sounded yet.
  virtual void silence() = 0;
};

// The player's time, as a duration since an arbitrary start. sleepUntil returns early when
// wake() is called; a wake() while nobody sleeps cuts the next sleep short instead, so a
// wake between the player's decision to sleep and its sleep is never lost.
class ToneClock {
 public:
  using Time = std::chrono::nanoseconds;
  virtual ~ToneClock() = default;
  virtual Time now() = 0;
  virtual void sleepUntil(Time deadline) = 0;
  virtual void wake() = 0;
};

std::unique_ptr<ToneClock> makeSteadyToneClock();

ToneClock::Time periodsToTime(std::int64_t periods);
std::int64_t periodsIn(ToneClock::Time elapsed);  // whole periods, rounded down, at least 0

class TonePlayer : public ToneQueue {
 public:
  using DeviceOpener = std::function<std::unique_ptr<ToneDevice>()>;

  // The player thread starts, and opens the device, when the first tone is queued; the
  // opener always gives one (a silent stand-in where no sound device opens), within
  // `openAllowance` when it gives up on a device that does not answer. A SIGTERM or SIGHUP
  // recorded in `control`'s run ends a tone's wait for a place, and makes the wait for the
  // tones give up at once, even once the end of the run has begun. Where no thread can be
  // made for the player, each tone is `bellWithoutPlayer` instead, rung on the caller's
  // thread. `showFirst`, the display's, is called at the start of each call, which may wait
  // (for a place, for the last tone to end): what was written before a tone shows while it
  // sounds, a run-time error's line included. A failure on the player thread (the memory
  // running out, a device's error) ends the run through `control` rather than the process,
  // and the tones with it.
  TonePlayer(const RunControl& control, std::unique_ptr<ToneClock> clock, DeviceOpener openDevice,
             std::chrono::milliseconds openAllowance = {},
             std::function<void()> bellWithoutPlayer = {}, std::function<void()> showFirst = {});
  ~TonePlayer() override;  // silences what still sounds

  // How long past the queued tones' length a wait for them may last, besides the opener's
  // allowance: a sound card lags the timeline by its start threshold and then drains its
  // buffer.
  static constexpr std::chrono::milliseconds kWaitMargin{500};

  void playTone(std::int16_t frequency, Extended duration) override;
  void playBeep() override;
  // Until the tones queued have sounded, but never much past their length on the clock: a
  // device that does not answer cannot hold up the end of the run.
  void waitForTones() override;

 private:
  static constexpr std::size_t kWaitingPlaces = 2;
  // How far the device is fed ahead of the timeline: about 27 ms.
  static constexpr std::uint32_t kFeedPeriods = 16;

  void queue(const ToneEntry& entry);
  bool startPlayer();  // false when no thread can be made
  void stopSounding();
  void run();
  void play();
  void playWaiting(std::unique_lock<std::mutex>& lock);
  void soundTone(std::unique_lock<std::mutex>& lock, const ToneEntry& tone, ToneClock::Time start);
  bool interrupted() const { return stopRequested_ || quit_; }
  ToneClock::Time queuedToneEnd() const;
  void sleepUntil(std::unique_lock<std::mutex>& lock, ToneClock::Time deadline);
  template <class DeviceCall>
  void withDevice(std::unique_lock<std::mutex>& lock, DeviceCall&& call);

  const RunControl& control_;  // the caller's thread, but for a failure of the player's
  std::unique_ptr<ToneClock> clock_;
  DeviceOpener openDevice_;
  std::chrono::milliseconds openAllowance_;  // a device given up on is replaced within it
  std::function<void()> bellWithoutPlayer_;
  std::function<void()> showFirst_;
  std::unique_ptr<ToneDevice> device_;  // player thread only

  std::mutex mutex_;
  std::condition_variable changed_;  // a place became free, or the player went idle
  std::deque<ToneEntry> waiting_;
  bool active_ = false;  // the player is playing (idle otherwise)
  bool stopRequested_ = false;
  bool quit_ = false;
  bool failed_ = false;  // the player thread failed and has ended: nothing plays any more
  ToneClock::Time soundingEnd_{0};  // where the tone sounding last ends on the timeline
  std::thread thread_;              // started by the first tone queued
};

}  // namespace toolrate
