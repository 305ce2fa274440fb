#include "frontend/front_end.h"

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
  awaitRest(most);
  repaintAfterSignals();
  control().checkTermination();
}

}  // namespace toolrate
