// The typical run of the dialogue in-process, with a screen that counts what a terminal must
// at least be sent: the cells that differ from one shown state to the next, in the UTF-8
// bytes of their glyphs. bench/run_benchmarks sets the bytes that the real terminal front end
// sends for the same run against this count.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "app/end_of_run.h"
#include "charset/code_page.h"
#include "devices/system_devices.h"
#include "dialogue/dialogue.h"
#include "dialogue/random_sequence.h"
#include "dialogue/screen_target.h"
#include "editor/line_input.h"
#include "frontend/display.h"
#include "frontend/run_keys.h"
#include "keys/keyboard.h"
#include "report/report_file.h"
#include "screen/text_screen.h"

namespace toolrate {
namespace {

// The replies of the typical run: the opening question, limit 4000, material, report, 80 FPM,
// two ranges, quit. bench/run_benchmarks types the same ones in a terminal.
constexpr std::string_view kTypicalRun =
    "0\r1\r4140 STEEL DRILL\rNULL:\r80\r0.125\r0.002\r1\r0.25\r0.004\r0\r";

using Cells = std::array<ScreenCell, TextScreen::kRows * TextScreen::kColumns>;

// The alternate screen starts blank in the default colours; each present() is compared with
// the state shown before it.
class ChangeCounter : public Display {
 public:
  bool putBack() override { return true; }
  void present(const TextScreen& screen) override {
    for (int row = 1; row <= TextScreen::kRows; ++row) {
      for (int column = 1; column <= TextScreen::kColumns; ++column) {
        ScreenCell& shown = shown_[(row - 1) * TextScreen::kColumns + (column - 1)];
        const ScreenCell& now = screen.cell(row, column);
        if (now == shown) continue;
        shown = now;
        ++cells;
        std::string glyph;
        appendUtf8(glyph, now.ch == 0 ? U' ' : glyphOf(now.ch));
        bytes += glyph.size();
      }
    }
  }

  long cells = 0;
  long bytes = 0;

 private:
  Cells shown_{};
};

// The replies, all typed ahead; their end is the end of input.
class Replies : public Keyboard {
 public:
  explicit Replies(std::string_view keys) : keys_(keys.begin(), keys.end()) {}
  std::optional<std::uint8_t> takeKey() override {
    if (keys_.empty()) return std::nullopt;
    const auto key = static_cast<std::uint8_t>(keys_.front());
    keys_.pop_front();
    return key;
  }
  bool inputEnded() const override { return keys_.empty(); }
  void awaitInput() override {}
  void awaitRest(std::chrono::milliseconds) override {}
  void discardPending() override { keys_.clear(); }

 private:
  std::deque<char> keys_;
};

class SilentTones : public ToneQueue {
 public:
  void playTone(std::int16_t, Extended) override {}
  void playBeep() override {}
  void waitForTones() override {}
};

class NoPause : public Pauser {
 public:
  void countedPause(std::uint32_t) override {}
};

void TypicalRunScreenChanges(benchmark::State& state) {
  long cells = 0;
  long bytes = 0;
  for (auto _ : state) {
    SignalArrivals signals;
    RunControl control{signals};
    ChangeCounter counter;
    Replies keys(kTypicalRun);
    RunKeys runKeys(keys, counter, control);
    TextScreen screen(counter, {{}, [&runKeys] { runKeys.testBreak(); }});
    LineInput input(screen, runKeys);
    ReportFile report(control, withScreenTarget(systemReportDevices(), screen));
    SilentTones tones;
    RandomSequence random;
    NoPause pauser;
    DialogueServices services{screen, input, report, tones, random, pauser, control};
    const RunOutcome outcome = runProgram(services);
    if (outcome.exitStatus != 0) state.SkipWithError("the typical run did not end normally");
    cells = counter.cells;
    bytes = counter.bytes;
  }
  state.counters["changed_cells"] = static_cast<double>(cells);
  state.counters["changed_cell_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(TypicalRunScreenChanges)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace toolrate
