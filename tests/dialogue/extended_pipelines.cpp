// Writes what the program works out in extended precision, whole pipelines of it, one line
// per case with a digest of the values' bits: the rows of long cutting tables across the
// 1-inch step change, the random sequence with the closing tone's frequencies, and the
// tones' lengths and timing. Two builds, or two processors, that agree give the same output,
// byte for byte: scripts/compare-builds holds one build against another with it.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "arithmetic/extended.h"
#include "dialogue/cutting_table.h"
#include "dialogue/information_screens.h"
#include "dialogue/random_sequence.h"
#include "runtime/run_ending.h"
#include "tones/tone_player.h"

namespace toolrate {
namespace {

// FNV-1a over the values' bits, most significant byte first on every processor.
class Digest {
 public:
  void add(std::uint64_t value) {
    for (int shift = 56; shift >= 0; shift -= 8) {
      hash_ = (hash_ ^ ((value >> shift) & 0xff)) * 0x100000001b3;
    }
  }
  void add(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    add(std::uint64_t{bits});
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325;
};

class DigestRows : public RowSink {
 public:
  DigestRows(const RunState& state, Digest& digest) : state_(state), digest_(digest) {}
  void writeReportRow(const TableRow& row) override {
    digest_.add(row.diameter);
    digest_.add(row.rowRpm);
    digest_.add(row.rowIpm);
    digest_.add(state_.rowFeed);
    ++rows;
  }
  std::uint64_t rows = 0;

 private:
  const RunState& state_;
  Digest& digest_;
};

// The cases' own pseudo-random numbers, the same on every processor.
class Draws {
 public:
  std::uint32_t next() {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::uint32_t>(state_ >> 33);
  }
  // A decimal number of `places` places below `limit`, as a float. The cases' arithmetic is
  // done in Extended too: float and double arithmetic on i386 keeps excess bits.
  float reply(std::uint32_t limit, int places) {
    std::uint32_t scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    return (Extended(next() % (limit * scale)) / Extended(scale)).toSingle();
  }

 private:
  std::uint64_t state_ = 20261221;
};

// A run of two to five ranges from 1/64 inch to about three inches, so that most cross the
// 1-inch change of step; its rows, or the fault that ended it.
void writeTable(int number, Draws& draws) {
  RunState state;
  state.fineStep = 0.015625f;
  state.diameter = state.fineStep;
  state.surfaceSpeed = (Extended(draws.reply(2000, 1)) + 1).toSingle();
  state.maxRpm = draws.next() % 2 == 0 ? 4000 : 6000;
  Digest digest;
  DigestRows rows(state, digest);
  const int ranges = 2 + static_cast<int>(draws.next() % 4);
  float end = 0;
  try {
    for (int range = 0; range < ranges; ++range) {
      end = (Extended(end) + draws.reply(1, 4) + 0.05f).toSingle();
      state.segmentEndDiameter = end;
      state.segmentEndFeed = (Extended(draws.reply(1, 4)) / 10).toSingle();
      runRange(state, rows);
      prepareNextRange(state);
    }
    std::printf("table %d: %llu rows %016llx\n", number, static_cast<unsigned long long>(rows.rows),
                static_cast<unsigned long long>(digest.value()));
  } catch (const RunEnding& ending) {
    std::printf("table %d: ends with %u at %u after %llu rows %016llx\n", number,
                static_cast<unsigned>(ending.code),
                static_cast<unsigned>(ending.location.value_or(0)),
                static_cast<unsigned long long>(rows.rows),
                static_cast<unsigned long long>(digest.value()));
  }
}

void writeRandomSequence() {
  RandomSequence random;
  Digest values;
  // Each value is a 31-bit whole number over 2^31, exact in a double.
  for (int i = 0; i < 100000; ++i) {
    values.add(static_cast<std::uint64_t>(random.nextRandom().toDouble() * 2147483648.0));
  }
  RandomSequence closing;
  Digest frequencies;
  for (int i = 0; i < 10000; ++i) {
    frequencies.add(static_cast<std::uint64_t>(closingFrequency(closing)));
  }
  std::printf("random values %016llx, closing frequencies %016llx\n",
              static_cast<unsigned long long>(values.value()),
              static_cast<unsigned long long>(frequencies.value()));
}

void writeTones() {
  Digest entries;
  Digest times;
  for (std::int16_t frequency = 37; frequency < 32000; frequency += 37) {
    for (const double duration : {0.01, 0.5 / 32, 1.0, 2.0, 2.5 / 32, 18.2, 1000.3}) {
      const auto entry = toneEntryFor(frequency, duration);
      entries.add(std::uint64_t{entry->divisor} << 32 | entry->length);
    }
  }
  for (std::int64_t periods = 0; periods < 2'000'000; periods += 7) {
    const ToneClock::Time time = periodsToTime(periods);
    times.add(static_cast<std::uint64_t>(time.count()));
    times.add(static_cast<std::uint64_t>(periodsIn(time)));
  }
  std::printf("tone entries %016llx, tone times %016llx\n",
              static_cast<unsigned long long>(entries.value()),
              static_cast<unsigned long long>(times.value()));
}

}  // namespace
}  // namespace toolrate

int main() {
  toolrate::Draws draws;
  for (int table = 0; table < 3000; ++table) toolrate::writeTable(table, draws);
  toolrate::writeRandomSequence();
  toolrate::writeTones();
}
