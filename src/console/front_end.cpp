#include "console/front_end.h"

#include "console/input_wait.h"
#include "runtime/run_ending.h"

namespace toolrate {

std::optional<std::uint8_t> FrontEnd::waitKey() {
  for (;;) {
    control().checkTermination();
    if (control().breakPending()) return std::nullopt;
    if (std::optional<std::uint8_t> key = takeKey()) return key;
    if (inputEnded()) throw RunEnding::endOfInput();
    bringUpToDate();
    awaitInput();
  }
}

void FrontEnd::rest(std::chrono::milliseconds most) {
  // A signal whose wake-up an earlier wait took ends the rest before it begins.
  control().checkTermination();
  bringUpToDate();
  // No descriptor: a signal or the time.
  waitForInput(-1, static_cast<int>(most.count()), control().wakeFd());
  repaintAfterSignals();
  control().checkTermination();
}

}  // namespace toolrate
