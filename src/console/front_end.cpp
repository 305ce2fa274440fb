#include "console/front_end.h"

#include "runtime/run_ending.h"

namespace toolrate {

std::optional<std::uint8_t> FrontEnd::waitKey() {
  for (;;) {
    control().checkTermination();
    if (control().breakPending()) return std::nullopt;
    if (std::optional<std::uint8_t> key = takeKey()) return key;
    if (inputEnded()) throw RunEnding::endOfInput();
    awaitInput();
  }
}

}  // namespace toolrate
