// The exhaustive checks' loop: every one of the 2^32 float bit patterns that is a number, on
// all cores.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace toolrate {

struct EveryFloatResult {
  std::uint64_t failures = 0;
  std::uint32_t firstFailure = 0;  // the bits of the first failure found, if any
};

// Counts the finite floats for which `fails` is true; `fails` is called from many threads.
template <class Fails>
EveryFloatResult checkEveryFloat(Fails fails) {
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  constexpr std::uint64_t kPatterns = std::uint64_t{1} << 32;
  std::atomic<std::uint64_t> failures{0};
  std::atomic<std::uint32_t> firstFailure{0};
  std::vector<std::thread> workers;
  for (unsigned worker = 0; worker < threads; ++worker) {
    workers.emplace_back([&, worker] {
      for (std::uint64_t bits = worker; bits < kPatterns; bits += threads) {
        const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (!std::isfinite(value) || !fails(value)) continue;
        if (failures++ == 0) firstFailure = static_cast<std::uint32_t>(bits);
      }
    });
  }
  for (auto& worker : workers) worker.join();
  return {failures.load(), firstFailure.load()};
}

}  // namespace toolrate
