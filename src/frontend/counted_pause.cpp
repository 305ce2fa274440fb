#include "frontend/counted_pause.h"

#include <utility>

namespace toolrate {
namespace {

constexpr std::chrono::microseconds kPerCount{30};

class CountedPauser : public Pauser {
 public:
  CountedPauser(RunKeys& keys, PauseClock now) : keys_(keys), now_(std::move(now)) {}

  // No key is taken and no break is tested: a break waits for the next text. A signal cuts
  // a rest short, so a resize is drawn and SIGTERM ends the run at once.
  void countedPause(std::uint32_t count) override {
    const std::chrono::nanoseconds end = now_() + count * kPerCount;
    for (std::chrono::nanoseconds now = now_(); now < end; now = now_()) {
      // Rounded up, so that the last rest does not end just short of the end and spin.
      keys_.rest(std::chrono::ceil<std::chrono::milliseconds>(end - now));
    }
  }

 private:
  RunKeys& keys_;
  PauseClock now_;
};

}  // namespace

std::unique_ptr<Pauser> makeCountedPauser(RunKeys& keys, PauseClock now) {
  return std::make_unique<CountedPauser>(keys, std::move(now));
}

}  // namespace toolrate
