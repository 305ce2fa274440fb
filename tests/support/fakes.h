// Test doubles for the services a dialogue needs: tones and pauses that only record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/tone_queue.h"
#include "dialogue/information_screens.h"

namespace toolrate::testing {

class RecordingTones : public ToneQueue {
 public:
  struct Tone {
    std::int16_t frequency;
    long double duration;
  };
  void playTone(std::int16_t frequency, long double duration) override {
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
  void countedPause(std::uint32_t count) override { counts.push_back(count); }
  std::vector<std::uint32_t> counts;
};

}  // namespace toolrate::testing
