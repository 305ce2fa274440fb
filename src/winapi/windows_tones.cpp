#include "winapi/windows_tones.h"

#include <windows.h>

#include <memory>
#include <utility>

#include "tones/timed_tone_device.h"
#include "tones/tone_player.h"
#include "winapi/wave_tone_device.h"

namespace toolrate {
namespace {

// How long the audio device may take to open or to take a call before Beep() stands in.
constexpr std::chrono::milliseconds kAudioTimeLimit{1000};

DWORD WINAPI beep(void* tone) {
  const std::unique_ptr<std::pair<DWORD, DWORD>> hertzAndLength(
      static_cast<std::pair<DWORD, DWORD>*>(tone));
  Beep(hertzAndLength->first, hertzAndLength->second);
  return 0;
}

// Where no audio device answers: Beep() sounds each tone for its length, on a thread of its
// own since it returns only when the tone is over; the player's clock keeps the timing.
class BeepToneDevice : public ToneDevice {
 public:
  void beginTone(std::uint16_t divisor, std::uint32_t length) override {
    const DWORD hertz = static_cast<DWORD>(1193182 / divisor);
    const DWORD milliseconds =
        static_cast<DWORD>(std::uint64_t{length} * kTimerCountsPerPeriod * 1000 / 1193182);
    // Beep() takes 37 Hz to 32767 Hz; higher tones stay silent.
    if (hertz < 37 || hertz > 32767 || milliseconds == 0) return;
    // A system thread that nobody joins (see plain_face.cpp); none, and the tone is silent.
    auto* tone = new std::pair<DWORD, DWORD>(hertz, milliseconds);
    const HANDLE thread = CreateThread(nullptr, 0, beep, tone, 0, nullptr);
    if (thread == nullptr) {
      delete tone;
    } else {
      CloseHandle(thread);
    }
  }
  void extendTone(std::uint32_t) override {}
  void finish() override {}
  void silence() override {}
};

}  // namespace

std::unique_ptr<ToneQueue> openWindowsTones(std::function<void()> showFirst,
                                            const RunControl& control) {
  return std::make_unique<TonePlayer>(
      control, makeSteadyToneClock(),
      [&control] {
        // A run that is ending does not wait out an audio device that hangs.
        return openWithTimeLimit(
            openWaveToneDevice, [] { return std::make_unique<BeepToneDevice>(); }, kAudioTimeLimit,
            [&control] { return control.terminationPending() || control.breakSignal() != 0; });
      },
      kAudioTimeLimit, std::function<void()>{}, std::move(showFirst));
}

}  // namespace toolrate
