#include "winapi/wave_tone_device.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "tones/square_wave.h"

namespace toolrate {
namespace {

constexpr DWORD kRate = 48000;

// One buffer handed to the device, kept until the device is done with it.
struct Block {
  std::vector<std::int16_t> samples;
  WAVEHDR header{};
};

class WaveToneDevice : public ToneDevice {
 public:
  WaveToneDevice(HWAVEOUT wave, HANDLE done) : wave_(wave), done_(done) {}
  ~WaveToneDevice() override {
    silence();
    waveOutClose(wave_);
    CloseHandle(done_);
  }

  void beginTone(std::uint16_t divisor, std::uint32_t) override { square_.begin(divisor); }
  void extendTone(std::uint32_t periods) override {
    periodsSent_ += periods;
    // The frame of each period boundary counted from the start, so rounding never adds up.
    const std::int64_t until = periodsSent_ * kRate * kTimerCountsPerPeriod / 1193182;
    if (until <= framesSent_) return;
    auto block = std::make_unique<Block>();
    block->samples = square_.next(static_cast<std::size_t>(until - framesSent_));
    framesSent_ = until;
    block->header.lpData = reinterpret_cast<LPSTR>(block->samples.data());
    block->header.dwBufferLength = static_cast<DWORD>(block->samples.size() * sizeof(std::int16_t));
    if (waveOutPrepareHeader(wave_, &block->header, sizeof block->header) != MMSYSERR_NOERROR) {
      return;
    }
    if (waveOutWrite(wave_, &block->header, sizeof block->header) != MMSYSERR_NOERROR) {
      waveOutUnprepareHeader(wave_, &block->header, sizeof block->header);
      return;
    }
    blocks_.push_back(std::move(block));
    reclaim();
  }
  void finish() override {
    while (!blocks_.empty()) {
      reclaim();
      if (!blocks_.empty()) WaitForSingleObject(done_, 100);
    }
  }
  void silence() override {
    waveOutReset(wave_);  // marks every block done
    reclaim();
  }

 private:
  // Gives back the blocks the device has played, oldest first.
  void reclaim() {
    while (!blocks_.empty() && (blocks_.front()->header.dwFlags & WHDR_DONE) != 0) {
      waveOutUnprepareHeader(wave_, &blocks_.front()->header, sizeof(WAVEHDR));
      blocks_.pop_front();
    }
  }

  HWAVEOUT wave_;
  HANDLE done_;  // set by the device each time it is done with a block
  std::deque<std::unique_ptr<Block>> blocks_;
  SquareWave square_{kRate};
  std::int64_t periodsSent_ = 0;
  std::int64_t framesSent_ = 0;
};

}  // namespace

std::unique_ptr<ToneDevice> openWaveToneDevice() {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = kRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = format.nChannels * format.wBitsPerSample / 8;
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  const HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HWAVEOUT wave = nullptr;
  if (done == nullptr) return nullptr;
  if (waveOutOpen(&wave, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done), 0,
                  CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    CloseHandle(done);
    return nullptr;
  }
  return std::make_unique<WaveToneDevice>(wave, done);
}

}  // namespace toolrate
