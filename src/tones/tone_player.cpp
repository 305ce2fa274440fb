#include "tones/tone_player.h"

#include <algorithm>
#include <system_error>

#include "runtime/run_ending.h"

namespace toolrate {
namespace {

constexpr Extended kLongestDuration = 67108864;  // 2^26 clock ticks
constexpr Extended kLongestLength = 2147483647;  // 2^31 - 1 periods
constexpr std::int16_t kLowestFrequency = 37;
constexpr int kPeriodsPerTick = 32;
// A playTone that waits for a place still notices SIGTERM this often.
constexpr std::chrono::milliseconds kSignalCheckSlice{20};

class SteadyToneClock : public ToneClock {
 public:
  Time now() override { return std::chrono::steady_clock::now() - origin_; }

  void sleepUntil(Time deadline) override {
    std::unique_lock lock(mutex_);
    if (deadline == Time::max()) {
      woken_.wait(lock, [&] { return wakePending_; });
    } else {
      woken_.wait_until(lock, origin_ + deadline, [&] { return wakePending_; });
    }
    wakePending_ = false;
  }

  void wake() override {
    {
      std::lock_guard lock(mutex_);
      wakePending_ = true;
    }
    woken_.notify_all();
  }

 private:
  const std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
  std::mutex mutex_;
  std::condition_variable woken_;
  bool wakePending_ = false;
};

}  // namespace

std::unique_ptr<ToneClock> makeSteadyToneClock() {
  return std::make_unique<SteadyToneClock>();
}

ToneClock::Time periodsToTime(std::int64_t periods) {
  const Extended nanoseconds =
      Extended(periods) * (Extended(kTimerCountsPerPeriod) * 1e9 / kTimerHz);
  return ToneClock::Time(nanoseconds.nearestInteger().toInteger());
}

// The exact inverse of periodsToTime, whose rounding to whole nanoseconds would otherwise
// leave the player a period short of a deadline it has already reached.
std::int64_t periodsIn(ToneClock::Time elapsed) {
  if (elapsed.count() <= 0) return 0;
  const Extended exact =
      Extended(elapsed.count()) * (kTimerHz / (Extended(kTimerCountsPerPeriod) * 1e9));
  std::int64_t periods = exact.floor().toInteger();
  while (periodsToTime(periods + 1) <= elapsed) ++periods;
  while (periodsToTime(periods) > elapsed) --periods;
  return periods;
}

std::optional<ToneEntry> toneEntryFor(std::int16_t frequency, Extended duration) {
  // Written so that a NaN fails the range test too.
  if (!(duration >= 0 && duration <= kLongestDuration)) raiseRunError(RunError::InvalidArgument);
  if (duration == 0) return std::nullopt;
  if (frequency < kLowestFrequency) raiseRunError(RunError::InvalidArgument);
  const Extended length = (duration * kPeriodsPerTick).nearestEvenInteger();
  // Too long a tone is an integer conversion out of range.
  if (length > kLongestLength) raiseRunError(RunError::Overflow);
  const auto divisor = static_cast<std::uint16_t>(1193182 / frequency);
  return ToneEntry{divisor,
                   std::max<std::uint32_t>(1, static_cast<std::uint32_t>(length.toInteger()))};
}

TonePlayer::TonePlayer(const RunControl& control, std::unique_ptr<ToneClock> clock,
                       DeviceOpener openDevice, std::chrono::milliseconds openAllowance,
                       std::function<void()> bellWithoutPlayer, std::function<void()> showFirst)
    : control_(control),
      clock_(std::move(clock)),
      openDevice_(std::move(openDevice)),
      openAllowance_(openAllowance),
      bellWithoutPlayer_(std::move(bellWithoutPlayer)),
      showFirst_(std::move(showFirst)) {}

TonePlayer::~TonePlayer() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  clock_->wake();
  thread_.join();
}

void TonePlayer::playTone(std::int16_t frequency, Extended duration) {
  if (showFirst_) showFirst_();
  if (const std::optional<ToneEntry> entry = toneEntryFor(frequency, duration)) {
    queue(*entry);
  } else {
    stopSounding();
  }
}

void TonePlayer::playBeep() {
  if (showFirst_) showFirst_();
  queue(kBeep);
}

// Checks the clock and the signals every slice: neither wakes the condition. A device that
// does not answer holds the tones up by at most the opener's allowance, after which they
// sound on its stand-in, so the wait covers that too.
void TonePlayer::waitForTones() {
  if (showFirst_) showFirst_();
  std::unique_lock lock(mutex_);
  const ToneClock::Time deadline = queuedToneEnd() + kWaitMargin + openAllowance_;
  while (active_ && !failed_ && clock_->now() < deadline && !control_.terminationPending()) {
    changed_.wait_for(lock, kSignalCheckSlice);
  }
}

// Where the last tone queued ends if everything plays from now on without a gap.
ToneClock::Time TonePlayer::queuedToneEnd() const {
  std::int64_t waitingPeriods = 0;
  for (const ToneEntry& entry : waiting_) waitingPeriods += entry.length;
  return std::max(clock_->now(), soundingEnd_) + periodsToTime(waitingPeriods);
}

void TonePlayer::queue(const ToneEntry& entry) {
  std::unique_lock lock(mutex_);
  if (failed_) {
    lock.unlock();
    control_.checkTermination();  // the failure ends the run, unless it is ending already
    return;
  }
  while (waiting_.size() >= kWaitingPlaces) {
    // Tones held back by a stop would otherwise wait for a player that never runs.
    if (!active_) {
      active_ = true;
      clock_->wake();
    }
    if (!changed_.wait_for(lock, kSignalCheckSlice,
                           [&] { return waiting_.size() < kWaitingPlaces; })) {
      lock.unlock();
      control_.checkInterruption();  // a break signal too: it never waits out the tones
      lock.lock();
    }
  }
  waiting_.push_back(entry);
  active_ = true;
  if (!thread_.joinable() && !startPlayer()) {
    // No thread to play on: the tone is the stand-in's bell, rung here, and takes no time.
    waiting_.clear();
    active_ = false;
    lock.unlock();
    if (bellWithoutPlayer_) bellWithoutPlayer_();
    return;
  }
  lock.unlock();
  clock_->wake();
}

bool TonePlayer::startPlayer() {
  try {
    thread_ = std::thread([this] { run(); });
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void TonePlayer::stopSounding() {
  std::unique_lock lock(mutex_);
  if (!active_ || failed_) return;
  stopRequested_ = true;
  clock_->wake();
  changed_.wait(lock, [&] { return !stopRequested_ || failed_; });
}

// The player thread. A failure may not escape it, which would end the process at once: it
// ends the run instead, at the dialogue's next look, and this thread with it.
void TonePlayer::run() {
  try {
    play();
  } catch (...) {
    control_.recordThreadFailure();
    std::lock_guard lock(mutex_);
    failed_ = true;
    active_ = false;
    stopRequested_ = false;
    waiting_.clear();
    changed_.notify_all();
  }
}

// Idle until a tone is queued, then plays until the queue runs dry.
void TonePlayer::play() {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (!active_) {
      sleepUntil(lock, ToneClock::Time::max());
      continue;
    }
    if (!device_) withDevice(lock, [&] { device_ = openDevice_(); });
    playWaiting(lock);
    const bool stopped = interrupted();
    withDevice(lock, [&] { stopped ? device_->silence() : device_->finish(); });
    // A tone queued while the last one finished plays on; after a stop the waiting tones
    // stay held until the next one is queued.
    if (stopRequested_ || waiting_.empty()) {
      active_ = false;
      stopRequested_ = false;
      changed_.notify_all();
    }
  }
}

void TonePlayer::playWaiting(std::unique_lock<std::mutex>& lock) {
  ToneClock::Time start = clock_->now();
  while (!interrupted() && !waiting_.empty()) {
    const ToneEntry tone = waiting_.front();
    waiting_.pop_front();
    changed_.notify_all();
    soundingEnd_ = start + periodsToTime(tone.length);
    soundTone(lock, tone, start);
    // The next tone starts where this one ends on the timeline, not when the player woke.
    start += periodsToTime(tone.length);
  }
}

// Returns when the tone's last period has passed on the clock, or on a stop.
void TonePlayer::soundTone(std::unique_lock<std::mutex>& lock, const ToneEntry& tone,
                           ToneClock::Time start) {
  withDevice(lock, [&] { device_->beginTone(tone.divisor, tone.length); });
  const std::int64_t length = tone.length;
  std::int64_t fed = 0;
  while (!interrupted()) {
    const std::int64_t elapsed = periodsIn(clock_->now() - start);
    const std::int64_t target = std::min(length, elapsed + kFeedPeriods);
    if (fed < target) {
      withDevice(lock, [&] { device_->extendTone(static_cast<std::uint32_t>(target - fed)); });
      fed = target;
    }
    if (elapsed >= length) return;
    const std::int64_t nextFeed = fed < length ? fed - kFeedPeriods / 2 : length;
    sleepUntil(lock, start + periodsToTime(nextFeed));
  }
}

void TonePlayer::sleepUntil(std::unique_lock<std::mutex>& lock, ToneClock::Time deadline) {
  lock.unlock();
  clock_->sleepUntil(deadline);
  lock.lock();
}

// The device may block (an open, a full buffer, a drain): never with the queue locked.
template <class DeviceCall>
void TonePlayer::withDevice(std::unique_lock<std::mutex>& lock, DeviceCall&& call) {
  lock.unlock();
  call();
  lock.lock();
}

}  // namespace toolrate
