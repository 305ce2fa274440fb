#include "console/sleeping_pause.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace toolrate {
namespace {

constexpr std::chrono::microseconds kPerCount{30};
// Short enough that a SIGTERM during a long page pause still ends the run at once.
constexpr std::chrono::milliseconds kSlice{20};

class SleepingPauser : public Pauser {
 public:
  explicit SleepingPauser(const RunControl& control) : control_(control) {}

  // No key is read and no break is tested: a break waits for the next text.
  void countedPause(std::uint32_t count) override {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + count * kPerCount;
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
      std::this_thread::sleep_until(std::min<Clock::time_point>(end, now + kSlice));
      control_.checkTermination();
    }
  }

 private:
  const RunControl& control_;
};

}  // namespace

std::unique_ptr<Pauser> makeSleepingPauser(const RunControl& control) {
  return std::make_unique<SleepingPauser>(control);
}

}  // namespace toolrate
