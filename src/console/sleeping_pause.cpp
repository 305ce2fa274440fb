#include "console/sleeping_pause.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "runtime/signals.h"

namespace toolrate {
namespace {

constexpr std::chrono::microseconds kPerCount{30};
// Short enough that a SIGTERM during a long page pause still ends the run at once.
constexpr std::chrono::milliseconds kSlice{20};

class SleepingPauser : public Pauser {
 public:
  // No key is read and no break is tested: a break waits for the next text.
  void countedPause(std::uint32_t count) override {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + count * kPerCount;
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
      std::this_thread::sleep_until(std::min<Clock::time_point>(end, now + kSlice));
      checkTerminationSignal();
    }
  }
};

}  // namespace

std::unique_ptr<Pauser> makeSleepingPauser() {
  return std::make_unique<SleepingPauser>();
}

}  // namespace toolrate
