#include "winapi/beep_tones.h"

#include <windows.h>

#include <thread>

#include "tones/tone_player.h"

namespace toolrate {
namespace {

// Beep() sounds each tone for its length on a thread of its own, since it returns only when
// the tone is over; the player's clock keeps the tones' timing.
class BeepToneDevice : public ToneDevice {
 public:
  void beginTone(std::uint16_t divisor, std::uint32_t length) override {
    const DWORD hertz = static_cast<DWORD>(1193182 / divisor);
    const DWORD milliseconds =
        static_cast<DWORD>(std::uint64_t{length} * kTimerCountsPerPeriod * 1000 / 1193182);
    // Beep() takes 37 Hz to 32767 Hz; higher tones stay silent.
    if (hertz < 37 || hertz > 32767 || milliseconds == 0) return;
    std::thread([hertz, milliseconds] { Beep(hertz, milliseconds); }).detach();
  }
  void extendTone(std::uint32_t) override {}
  void finish() override {}
  void silence() override {}
};

}  // namespace

std::unique_ptr<ToneQueue> openWindowsTones(const RunControl& control) {
  return std::make_unique<TonePlayer>(control, makeSteadyToneClock(),
                                      [] { return std::make_unique<BeepToneDevice>(); });
}

}  // namespace toolrate
