// Tones in the background: a queue of two waiting entries that a player thread empties.
#pragma once

#include <cstdint>

#include "arithmetic/extended.h"

namespace toolrate {

class ToneQueue {
 public:
  virtual ~ToneQueue() = default;
  // Queues a tone of `frequency` Hz for `duration` clock ticks; returns at once unless two
  // tones already wait. Error 5 for arguments out of range.
  virtual void playTone(std::int16_t frequency, Extended duration) = 0;
  virtual void playBeep() = 0;      // the bell character's beep
  virtual void waitForTones() = 0;  // until every queued tone has sounded in full
};

}  // namespace toolrate
