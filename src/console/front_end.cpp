#include "console/front_end.h"

#include "console/input_wait.h"
#include "runtime/run_ending.h"
#include "runtime/signals.h"

namespace toolrate {

std::optional<std::uint8_t> FrontEnd::waitKey() {
  for (;;) {
    checkTerminationSignal();
    if (breakRequested) return std::nullopt;
    if (std::optional<std::uint8_t> key = takeKey()) return key;
    if (inputEnded()) throw RunEnding::endOfInput();
    awaitInput();
  }
}

void FrontEnd::rest(std::chrono::milliseconds most) {
  waitForInput(-1, static_cast<int>(most.count()));  // no descriptor: a signal or the time
  checkTerminationSignal();
}

}  // namespace toolrate
