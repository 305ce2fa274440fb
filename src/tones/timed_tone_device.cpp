#include "tones/timed_tone_device.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace toolrate {
namespace {

using DeviceCall = std::function<void(std::unique_ptr<ToneDevice>&)>;

// What the player and the device's thread share. The thread holds it too, so that a call
// that returns long after the player gave up on it still finds everything in place.
struct DeviceLine {
  std::mutex mutex;
  std::condition_variable changed;
  DeviceCall call;  // the call waiting to be made, empty when none waits
  bool answered = false;
  bool closing = false;                // the thread ends once its call is made
  std::exception_ptr failure;          // what a call threw, for the player to throw
  std::unique_ptr<ToneDevice> device;  // the device's thread only
};

// The device's thread: makes each call handed over, and closes the device at the end.
void serve(const std::shared_ptr<DeviceLine>& line) {
  std::unique_lock lock(line->mutex);
  for (;;) {
    line->changed.wait(lock, [&] { return line->call || line->closing; });
    if (!line->call) break;
    const DeviceCall call = std::exchange(line->call, nullptr);
    lock.unlock();
    std::exception_ptr failure;
    try {
      call(line->device);
    } catch (...) {
      failure = std::current_exception();  // thrown on the player's thread instead
    }
    lock.lock();
    line->failure = failure;
    line->answered = true;
    line->changed.notify_all();
  }
  std::unique_ptr<ToneDevice> device = std::move(line->device);
  lock.unlock();
}

// How often a wait for the device asks whether the run is ending.
constexpr std::chrono::milliseconds kGiveUpCheck{20};

class DeviceThread {
 public:
  // Throws std::system_error when no thread can be made.
  DeviceThread(std::chrono::milliseconds limit, std::function<bool()> giveUp)
      : limit_(limit),
        giveUp_(std::move(giveUp)),
        line_(std::make_shared<DeviceLine>()),
        thread_([line = line_] { serve(line); }) {}

  // Closes the device within the limit, or leaves it to its thread.
  ~DeviceThread() {
    try {
      make([](std::unique_ptr<ToneDevice>& device) { device.reset(); });
    } catch (...) {  // a device that failed to close is closed all the same
    }
    {
      std::lock_guard lock(line_->mutex);
      line_->closing = true;
    }
    line_->changed.notify_all();
    if (hung_) {
      thread_.detach();
    } else {
      thread_.join();
    }
  }

  // False when the device has not answered within the limit, or before the run began to
  // end (giveUp), now or at an earlier call.
  bool make(DeviceCall call) {
    if (hung_) return false;
    std::unique_lock lock(line_->mutex);
    line_->call = std::move(call);
    line_->answered = false;
    line_->changed.notify_all();
    const auto deadline = std::chrono::steady_clock::now() + limit_;
    while (!line_->answered && !hung_) {
      const auto slice = std::min(deadline, std::chrono::steady_clock::now() + kGiveUpCheck);
      const bool late = !line_->changed.wait_until(lock, slice, [&] { return line_->answered; }) &&
                        slice == deadline;
      hung_ = late || (!line_->answered && giveUp_ && giveUp_());
    }
    if (!hung_ && line_->failure) std::rethrow_exception(std::exchange(line_->failure, nullptr));
    return !hung_;
  }

  // Whether the device opened; asked only once the opening call has answered.
  bool hasDevice() {
    std::lock_guard lock(line_->mutex);
    return line_->device != nullptr;
  }

 private:
  std::chrono::milliseconds limit_;
  std::function<bool()> giveUp_;
  std::shared_ptr<DeviceLine> line_;
  bool hung_ = false;
  std::thread thread_;
};

class TimedToneDevice : public ToneDevice {
 public:
  TimedToneDevice(std::unique_ptr<DeviceThread> thread, TonePlayer::DeviceOpener openStandIn)
      : thread_(std::move(thread)), openStandIn_(std::move(openStandIn)) {}

  void beginTone(std::uint16_t divisor, std::uint32_t length) override {
    perform([=](ToneDevice& device) { device.beginTone(divisor, length); });
  }
  void extendTone(std::uint32_t periods) override {
    perform([=](ToneDevice& device) { device.extendTone(periods); });
  }
  void finish() override {
    perform([](ToneDevice& device) { device.finish(); });
  }
  void silence() override {
    perform([](ToneDevice& device) { device.silence(); });
  }

 private:
  // A call that the device does not answer in time goes to the stand-in, and so does every
  // call after it.
  void perform(const std::function<void(ToneDevice&)>& call) {
    if (!standIn_ &&
        thread_->make([call](std::unique_ptr<ToneDevice>& device) { call(*device); })) {
      return;
    }
    if (!standIn_) standIn_ = openStandIn_();
    call(*standIn_);
  }

  std::unique_ptr<DeviceThread> thread_;
  TonePlayer::DeviceOpener openStandIn_;
  std::unique_ptr<ToneDevice> standIn_;
};

}  // namespace

std::unique_ptr<ToneDevice> openWithTimeLimit(TonePlayer::DeviceOpener openDevice,
                                              TonePlayer::DeviceOpener openStandIn,
                                              std::chrono::milliseconds limit,
                                              std::function<bool()> giveUp) {
  std::unique_ptr<DeviceThread> thread;
  try {
    thread = std::make_unique<DeviceThread>(limit, std::move(giveUp));
  } catch (const std::system_error&) {
    return openStandIn();  // no thread to hold the device to its time: no device
  }
  const bool answered = thread->make(
      [open = std::move(openDevice)](std::unique_ptr<ToneDevice>& device) { device = open(); });
  if (!answered || !thread->hasDevice()) return openStandIn();
  return std::make_unique<TimedToneDevice>(std::move(thread), std::move(openStandIn));
}

}  // namespace toolrate
