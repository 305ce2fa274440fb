// Test doubles for the services a dialogue needs: tones and pauses that only record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/pauser.h"
#include "runtime/run_control.h"
#include "tones/tone_queue.h"

namespace toolrate::testing {

class RecordingTones : public ToneQueue {
 public:
  struct Tone {
    std::int16_t frequency;
    Extended duration;
  };
  void playTone(std::int16_t frequency, Extended duration) override {
    tones.push_back({frequency, duration});
  }
  void playBeep() override { ++beeps; }
  void waitForTones() override { ++waits; }

  std::vector<Tone> tones;
  int beeps = 0;
  int waits = 0;
};

class RecordingPauser : public Pauser {
 public:
  explicit RecordingPauser(RunControl& control) : control_(control) {}
  void countedPause(std::uint32_t count) override {
    counts.push_back(count);
    // The break key pressed while this pause runs.
    if (static_cast<int>(counts.size()) == breakDuringPause) control_.requestBreak();
  }
  std::vector<std::uint32_t> counts;
  int breakDuringPause = 0;  // 1 for the first pause; 0 for none

 private:
  RunControl& control_;
};

}  // namespace toolrate::testing
