// A long cutting table written through the report channel, against a bare loop that makes
// the same write(2) calls with the same bytes. The table's CPU time over the loop's is the
// channel's overhead: formatting, layout and the channel itself. Peak memory must not grow
// with the number of rows, since nothing of the table is kept. Shown on the screen model
// (SCRN:), the same table costs the model's share of a report on the screen besides.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/system_devices.h"
#include "dialogue/cutting_table.h"
#include "dialogue/report_layout.h"
#include "dialogue/screen_target.h"
#include "report/file_system.h"
#include "report/report_file.h"
#include "screen/text_screen.h"

namespace toolrate {
namespace {

std::string scratchFile() {
  return (std::filesystem::temp_directory_path() / ("TOOLRATE-BENCH-" + std::to_string(::getpid())))
      .string();
}

long peakResidentKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class ReportRows : public RowSink {
 public:
  explicit ReportRows(ReportFile& report) : report_(report) {}
  void writeReportRow(const TableRow& row) override { toolrate::writeReportRow(report_, row); }

 private:
  ReportFile& report_;
};

// One range from 1/64 inch whose end gives about `rows` rows: 64 fine steps up to one inch,
// then 1/32-inch steps (exact in a float up to far beyond this end).
RunState longRange(long rows) {
  RunState state;
  state.fineStep = 0.015625f;
  state.diameter = 0.015625f;
  state.maxRpm = 4000;
  state.surfaceSpeed = 80;
  state.segmentEndDiameter = 1.0f + static_cast<float>(rows - 65) / 32.0f;
  state.segmentEndFeed = 0.002f;
  return state;
}

// The whole report of one run: header, then the table.
void writeTable(ReportFile& report, long rows) {
  RunState state = longRange(rows);
  state.materialOperation = "4140 STEEL DRILL";
  writeReportHeader(report, state);
  ReportRows sink(report);
  runRange(state, sink);
}

// Keeps every write request's bytes, to replay them with bare write(2) calls.
class CapturingFileSystem : public FileSystem {
 public:
  bool isSpecialFile(const std::string&) override { return false; }
  FileStatus openFile(const std::string&, FileHandle& file) override {
    file = FileHandle{3};
    return {};
  }
  FileStatus lockFile(FileHandle) override { return {}; }
  FileStatus truncateFile(FileHandle) override { return {}; }
  FileStatus writeFile(FileHandle, std::string_view bytes, std::size_t& taken) override {
    bytes_.append(bytes);
    sizes_.push_back(static_cast<unsigned>(bytes.size()));
    taken = bytes.size();
    return {};
  }
  FileStatus linkCount(FileHandle, long& links) override {
    links = 1;
    return {};
  }
  FileStatus closeFile(FileHandle) override { return {}; }

  const std::string& bytes() const { return bytes_; }
  const std::vector<unsigned>& sizes() const { return sizes_; }

 private:
  std::string bytes_;
  std::vector<unsigned> sizes_;
};

void countRows(benchmark::State& state, long rows) {
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows) * state.iterations(),
                                                benchmark::Counter::kIsRate);
}

// The table written again and again to the report named `name`; SCRN: shows it on a screen
// model whose display is told of every change and shows nothing.
void writeTables(benchmark::State& state, const std::string& name) {
  const long before = peakResidentKb();
  SignalArrivals signals;
  RunControl control{signals};
  ScreenHooks hooks;
  TextScreen screen(hooks);
  ReportFile report(control, withScreenTarget(systemReportDevices(), screen));
  for (auto _ : state) {
    report.openReport(name);
    writeTable(report, state.range(0));
    report.closeReport();
  }
  countRows(state, state.range(0));
  state.counters["peak_rss_growth_kb"] = static_cast<double>(peakResidentKb() - before);
}

void BM_TableToNull(benchmark::State& state) {
  writeTables(state, "NULL:");
}

void BM_TableToDisk(benchmark::State& state) {
  const std::string path = scratchFile();
  writeTables(state, path);
  std::filesystem::remove(path);
}

void BM_TableToScreen(benchmark::State& state) {
  writeTables(state, "SCRN:");
}

// The floor: the table's own write requests, replayed with nothing else around them.
void replayWrites(benchmark::State& state, const std::string& target, int flags) {
  CapturingFileSystem capture;
  SignalArrivals signals;
  RunControl control{signals};
  ScreenHooks hooks;
  TextScreen screen(hooks);
  ReportFile report(control, withScreenTarget(systemReportDevicesWith(capture), screen));
  report.openReport("capture");
  writeTable(report, state.range(0));
  report.closeReport();

  for (auto _ : state) {
    const int fd = ::open(target.c_str(), flags, 0666);
    const char* at = capture.bytes().data();
    for (unsigned size : capture.sizes()) {
      benchmark::DoNotOptimize(::write(fd, at, size));
      at += size;
    }
    ::close(fd);
  }
  countRows(state, state.range(0));
  state.counters["writes"] = static_cast<double>(capture.sizes().size());
}

void BM_SameWritesToDevNull(benchmark::State& state) {
  replayWrites(state, "/dev/null", O_WRONLY);
}

void BM_SameWritesToDisk(benchmark::State& state) {
  const std::string path = scratchFile();
  replayWrites(state, path, O_WRONLY | O_CREAT | O_TRUNC);
  std::filesystem::remove(path);
}

// The tables run first, so that the replay's own buffers do not hide their peak memory.
BENCHMARK(BM_TableToNull)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableToDisk)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableToScreen)->Arg(100'000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameWritesToDevNull)
    ->Arg(1'000'000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameWritesToDisk)
    ->Arg(1'000'000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace toolrate
