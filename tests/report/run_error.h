// The error code that a step ended the run with, for tests of failures.
#pragma once

#include <cstdint>
#include <optional>

#include "runtime/run_ending.h"

namespace toolrate::testing {

// The code of the run-time error that `step` raised; nothing if it returned or ended the
// run in another way.
template <class Step>
std::optional<std::uint16_t> runErrorOf(Step&& step) {
  try {
    step();
  } catch (const RunEnding& ending) {
    if (ending.kind == RunEnding::Kind::Error) return ending.code;
  }
  return std::nullopt;
}

}  // namespace toolrate::testing
