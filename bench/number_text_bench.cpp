// The cost of number text: one report row's three numbers through their masks, the short way
// and by way of the decimal form, and the decimal form on its own.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string>

#include "format/decimal_form.h"
#include "format/free_format.h"
#include "format/mask_format.h"

namespace {

struct Row {
  float diameter;
  float rpm;
  float ipm;
};

// Rows of the kind a report holds: 1/64-inch diameters, held and computed speeds.
std::array<Row, 64> sampleRows() {
  std::array<Row, 64> rows{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const float diameter = 0.015625f * static_cast<float>(i + 1);
    const float rpm = i < 8 ? 4000.0f : 3055.3f * 0.125f / diameter;
    rows[i] = {diameter, rpm, rpm * (0.002f + 0.000125f * static_cast<float>(i))};
  }
  return rows;
}

template <std::string (*format)(const toolrate::DigitMask&, float)>
void formatOneRow(benchmark::State& state) {
  constexpr toolrate::DigitMask kDiameterMask("##########.###");
  constexpr toolrate::DigitMask kRpmMask("##########");
  constexpr toolrate::DigitMask kIpmMask(" #######.#");
  const auto rows = sampleRows();
  std::size_t next = 0;
  for (auto _ : state) {
    const Row& row = rows[next++ % rows.size()];
    benchmark::DoNotOptimize(format(kDiameterMask, row.diameter));
    benchmark::DoNotOptimize(format(kRpmMask, row.rpm));
    benchmark::DoNotOptimize(format(kIpmMask, row.ipm));
  }
}
BENCHMARK(formatOneRow<toolrate::formatMask>);
BENCHMARK(formatOneRow<toolrate::formatMaskThroughDecimalForm>);

void decimalFormOfOneNumber(benchmark::State& state) {
  const auto rows = sampleRows();
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(toolrate::toDecimalForm(rows[next++ % rows.size()].ipm));
  }
}
BENCHMARK(decimalFormOfOneNumber);

void freeFormatOfOneNumber(benchmark::State& state) {
  const auto rows = sampleRows();
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(toolrate::formatFree(rows[next++ % rows.size()].ipm));
  }
}
BENCHMARK(freeFormatOfOneNumber);

}  // namespace
