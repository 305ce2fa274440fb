// The operations of the extended precision one by one, the software type beside the
// processor's where it has the x87 format: each as the table uses it, from floats and double
// constants to a stored float, over independent operands so that neither waits on the last.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <random>

#include "arithmetic/extended.h"

namespace toolrate {
namespace {

constexpr std::size_t kOperands = 1024;

// Diameters, feeds and speeds of a table's order of magnitude.
const std::array<float, kOperands>& operands() {
  static const auto values = [] {
    std::array<float, kOperands> filled{};
    std::mt19937 random(11);
    std::uniform_real_distribution<float> range(0.01f, 5000.0f);
    for (float& value : filled) value = range(random);
    return filled;
  }();
  return values;
}

template <typename Type, typename Operation>
void measure(benchmark::State& bench, Operation operation) {
  const auto& a = operands();
  std::array<float, kOperands> out{};
  for (auto _ : bench) {
    for (std::size_t i = 0; i < kOperands; ++i) {
      out[i] = operation(Type(a[i]), Type(a[(i + 1) % kOperands]));
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations() * kOperands));
}

template <typename Type>
void BM_Sum(benchmark::State& bench) {
  measure<Type>(bench, [](Type x, Type y) { return (x + y).toSingle(); });
}
template <typename Type>
void BM_Difference(benchmark::State& bench) {
  measure<Type>(bench, [](Type x, Type y) { return (x - y).toSingle(); });
}
template <typename Type>
void BM_Product(benchmark::State& bench) {
  measure<Type>(bench, [](Type x, Type y) { return (x * y).toSingle(); });
}
template <typename Type>
void BM_Quotient(benchmark::State& bench) {
  measure<Type>(bench, [](Type x, Type y) { return (x / y).toSingle(); });
}
// The row's speed: a float over a double constant, over a float.
template <typename Type>
void BM_RowSpeed(benchmark::State& bench) {
  measure<Type>(bench, [](Type x, Type y) { return (x / Type(0.2618) / y).toSingle(); });
}
template <typename Type>
void BM_Comparison(benchmark::State& bench) {
  measure<Type>(bench, [](Type x, Type y) { return x + Type(0.001) <= y ? 1.0f : 0.0f; });
}

#ifdef TOOLRATE_HARDWARE_EXTENDED
#define TOOLRATE_BOTH(name)                   \
  BENCHMARK_TEMPLATE(name, HardwareExtended); \
  BENCHMARK_TEMPLATE(name, SoftwareExtended)
#else
#define TOOLRATE_BOTH(name) BENCHMARK_TEMPLATE(name, SoftwareExtended)
#endif

TOOLRATE_BOTH(BM_Sum);
TOOLRATE_BOTH(BM_Difference);
TOOLRATE_BOTH(BM_Product);
TOOLRATE_BOTH(BM_Quotient);
TOOLRATE_BOTH(BM_RowSpeed);
TOOLRATE_BOTH(BM_Comparison);

}  // namespace
}  // namespace toolrate
