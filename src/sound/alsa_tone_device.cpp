#include "sound/alsa_tone_device.h"

#include "sound/alsa_library.h"
#include "tones/square_wave.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <vector>

namespace toolrate {
namespace {

constexpr unsigned kRequestedRate = 48000;
constexpr unsigned kBufferMicroseconds = 250000;
// The card starts only once this much is buffered: the sound then lags the player's timeline
// by about 70 ms, which is how late the player may wake at a tone boundary without a gap.
constexpr unsigned kStartMicroseconds = 100000;
constexpr std::size_t kChunkFrames = 1024;

// The library reports every failed lookup on standard error, across the terminal's screen.
void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

class AlsaToneDevice : public ToneDevice {
 public:
  AlsaToneDevice(const AlsaLibrary& alsa, snd_pcm_t* pcm, unsigned rate)
      : alsa_(alsa), pcm_(pcm), rate_(rate), wave_(rate) {}
  ~AlsaToneDevice() override {
    alsa_.snd_pcm_drop(pcm_);
    alsa_.snd_pcm_close(pcm_);
  }

  void beginTone(std::uint16_t divisor, std::uint32_t) override { wave_.begin(divisor); }

  void extendTone(std::uint32_t periods) override {
    periodsSent_ += periods;
    const std::int64_t until = framesAt(periodsSent_);
    while (framesSent_ < until) {
      const auto count = static_cast<std::size_t>(
          std::min<std::int64_t>(until - framesSent_, static_cast<std::int64_t>(kChunkFrames)));
      writeFrames(wave_.next(count));
      framesSent_ += static_cast<std::int64_t>(count);
    }
  }

  void finish() override {
    alsa_.snd_pcm_drain(pcm_);
    restart();
  }

  void silence() override {
    alsa_.snd_pcm_drop(pcm_);
    restart();
  }

 private:
  // The frame where a period boundary falls, counted from the start of the stream, so that
  // rounding never adds up across tones.
  std::int64_t framesAt(std::int64_t periods) const {
    const Extended frames =
        Extended(periods) * (Extended(rate_) * kTimerCountsPerPeriod) / kTimerHz;
    return frames.nearestInteger().toInteger();
  }

  void writeFrames(const std::vector<std::int16_t>& samples) {
    const std::int16_t* next = samples.data();
    auto left = static_cast<snd_pcm_uframes_t>(samples.size());
    while (left > 0 && !broken_) {
      const snd_pcm_sframes_t written = alsa_.snd_pcm_writei(pcm_, next, left);
      if (written == 0) {
        // Nothing taken by a blocking write: wait for room, or give up on a card that hangs.
        if (alsa_.snd_pcm_wait(pcm_, 1000) <= 0) broken_ = true;
        continue;
      }
      if (written < 0) {
        // An underrun is recovered; a device that is gone leaves the tones silent, their
        // timing kept by the player.
        if (alsa_.snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0) broken_ = true;
        continue;
      }
      next += written;
      left -= static_cast<snd_pcm_uframes_t>(written);
    }
  }

  void restart() {
    if (alsa_.snd_pcm_prepare(pcm_) < 0) broken_ = true;
    periodsSent_ = 0;
    framesSent_ = 0;
  }

  const AlsaLibrary& alsa_;
  snd_pcm_t* pcm_;
  unsigned rate_;
  SquareWave wave_;
  std::int64_t periodsSent_ = 0;
  std::int64_t framesSent_ = 0;
  bool broken_ = false;
};

bool configure(const AlsaLibrary& alsa, snd_pcm_t* pcm, unsigned& rate) {
  if (alsa.snd_pcm_nonblock(pcm, 0) < 0) return false;
  if (alsa.snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                              kRequestedRate, 1, kBufferMicroseconds) < 0) {
    return false;
  }
  // The parameter blocks are opaque, their size known only to the library.
  std::vector<unsigned char> hwBlock(alsa.snd_pcm_hw_params_sizeof());
  auto* hw = reinterpret_cast<snd_pcm_hw_params_t*>(hwBlock.data());
  int direction = 0;
  if (alsa.snd_pcm_hw_params_current(pcm, hw) < 0 ||
      alsa.snd_pcm_hw_params_get_rate(hw, &rate, &direction) < 0 || rate == 0) {
    return false;
  }
  std::vector<unsigned char> swBlock(alsa.snd_pcm_sw_params_sizeof());
  auto* sw = reinterpret_cast<snd_pcm_sw_params_t*>(swBlock.data());
  const auto startFrames = static_cast<snd_pcm_uframes_t>(rate) * kStartMicroseconds / 1000000;
  return alsa.snd_pcm_sw_params_current(pcm, sw) >= 0 &&
         alsa.snd_pcm_sw_params_set_start_threshold(pcm, sw, startFrames) >= 0 &&
         alsa.snd_pcm_sw_params(pcm, sw) >= 0;
}

}  // namespace

std::unique_ptr<ToneDevice> openAlsaToneDevice() {
  const AlsaLibrary* alsa = alsaLibrary();
  if (!alsa) return nullptr;
  alsa->snd_lib_error_set_handler(quietAlsaError);
  snd_pcm_t* pcm = nullptr;
  // Not blocking on open: a card in use elsewhere would otherwise hold the player forever.
  if (alsa->snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    return nullptr;
  }
  unsigned rate = 0;
  if (!configure(*alsa, pcm, rate)) {
    alsa->snd_pcm_close(pcm);
    return nullptr;
  }
  return std::make_unique<AlsaToneDevice>(*alsa, pcm, rate);
}

}  // namespace toolrate
