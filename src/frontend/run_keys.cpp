#include "frontend/run_keys.h"

#include "runtime/run_ending.h"

namespace toolrate {

std::optional<std::uint8_t> RunKeys::waitKey() {
  for (;;) {
    control_.checkTermination();
    if (control_.breakPending()) return std::nullopt;
    if (std::optional<std::uint8_t> key = keyboard_.takeKey()) return key;
    // Taking the keys in may have found the break key, which comes before the end of input.
    if (control_.breakPending()) return std::nullopt;
    if (keyboard_.inputEnded()) throw RunEnding::endOfInput();
    display_.bringUpToDate();
    keyboard_.awaitInput();
    display_.followArrivals();
  }
}

void RunKeys::rest(std::chrono::milliseconds most) {
  // A signal whose wake-up an earlier wait took ends the rest before it begins. A break
  // signal from outside ends it too, so that it never waits out a page's pause; a typed
  // break waits for the next text.
  control_.checkInterruption();
  display_.bringUpToDate();
  keyboard_.awaitRest(most);
  display_.followArrivals();
  control_.checkInterruption();
}

void RunKeys::testBreak() {
  keyboard_.pump();
  if (control_.takeBreak()) {
    keyboard_.discardPending();
    throw RunEnding::breakKey();
  }
}

}  // namespace toolrate
