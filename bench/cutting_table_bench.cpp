// The arithmetic of the cutting table per row, without the cost of writing the row.
#include <benchmark/benchmark.h>

#include "dialogue/cutting_table.h"

namespace toolrate {
namespace {

class DiscardedRows : public RowSink {
 public:
  void writeReportRow(const TableRow& row) override {
    benchmark::DoNotOptimize(row);
    ++rows;
  }
  std::int64_t rows = 0;
};

// One range of some 32,000 rows, from `firstDiameter` (after `previousEnd`) to 1000 inches.
void runLargeRange(benchmark::State& bench, Single previousEnd, Single firstDiameter) {
  DiscardedRows sink;
  for (auto _ : bench) {
    RunState state;
    state.fineStep = 0.015625f;
    state.maxRpm = 6000;
    state.surfaceSpeed = 300;
    state.previousEndDiameter = previousEnd;
    state.previousEndFeed = 0.002f;
    state.diameter = firstDiameter;
    state.segmentEndDiameter = 1000;
    state.segmentEndFeed = 0.02f;
    runRange(state, sink);
  }
  bench.SetItemsProcessed(sink.rows);
  // Shown in seconds per row, with an SI prefix ("4.2n" is 4.2 ns).
  bench.counters["time_per_row"] = benchmark::Counter(
      static_cast<double>(sink.rows), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Counted in 1/64 inch and running on in 1/32 inch: every coarse row takes the mended feed.
void BM_RangeAcrossTheThreshold(benchmark::State& bench) {
  runLargeRange(bench, 0, 0.015625f);
}
BENCHMARK(BM_RangeAcrossTheThreshold);

void BM_RangeAboveTheThreshold(benchmark::State& bench) {
  runLargeRange(bench, 1, 1.03125f);
}
BENCHMARK(BM_RangeAboveTheThreshold);

}  // namespace
}  // namespace toolrate
