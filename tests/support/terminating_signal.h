// The terminating signal that a step ended the run with, for tests of SIGTERM and SIGHUP.
#pragma once

#include <optional>

#include "runtime/run_ending.h"

namespace toolrate::testing {

// Nothing if `step` returned or ended the run in another way.
template <class Step>
std::optional<int> terminatingSignalOf(Step&& step) {
  try {
    step();
  } catch (const RunEnding& ending) {
    if (ending.kind == RunEnding::Kind::Signal) return ending.signal;
  }
  return std::nullopt;
}

}  // namespace toolrate::testing
