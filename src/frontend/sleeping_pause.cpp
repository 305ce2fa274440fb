#include "frontend/sleeping_pause.h"

#include <chrono>

namespace toolrate {
namespace {

constexpr std::chrono::microseconds kPerCount{30};

class SleepingPauser : public Pauser {
 public:
  explicit SleepingPauser(FrontEnd& frontEnd) : frontEnd_(frontEnd) {}

  // No key is taken and no break is tested: a break waits for the next text. A signal cuts
  // a rest short, so a resize is drawn and SIGTERM ends the run at once.
  void countedPause(std::uint32_t count) override {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + count * kPerCount;
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
      // Rounded up, so that the last rest does not end just short of the end and spin.
      frontEnd_.rest(std::chrono::ceil<std::chrono::milliseconds>(end - now));
    }
  }

 private:
  FrontEnd& frontEnd_;
};

}  // namespace

std::unique_ptr<Pauser> makeSleepingPauser(FrontEnd& frontEnd) {
  return std::make_unique<SleepingPauser>(frontEnd);
}

}  // namespace toolrate
