// The rows of the cutting table, range after range, against values worked out here from the
// closed description of a range, and the faults that end a range.
#include "dialogue/cutting_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "arithmetic/exact_arithmetic.h"
#include "dialogue/locations.h"
#include "runtime/run_ending.h"

namespace toolrate {
namespace {

constexpr Single kFine = 0.015625f;

struct Row {
  Single diameter, rpm, ipm;
  Single feed;  // the row's IPR, never in the report but what the feed tests are about
};

// Keeps every row with the IPR that the table held when the row was written.
class RecordingRows : public RowSink {
 public:
  explicit RecordingRows(const RunState& state) : state_(state) {}
  void writeReportRow(const TableRow& row) override {
    rows.push_back({row.diameter, row.rowRpm, row.rowIpm, state_.rowFeed});
  }
  std::vector<Row> rows;

 private:
  const RunState& state_;
};

// A run as the dialogue begins it: the first range starts at 1/64 inch with nothing before.
RunState newRun(Single fpm, Single maxRpm) {
  RunState state;
  state.fineStep = kFine;
  state.diameter = kFine;
  state.surfaceSpeed = fpm;
  state.maxRpm = maxRpm;
  return state;
}

std::vector<Row> range(RunState& state, Single endDiameter, Single endFeed) {
  state.segmentEndDiameter = endDiameter;
  state.segmentEndFeed = endFeed;
  RecordingRows rows(state);
  runRange(state, rows);
  return rows.rows;
}

std::optional<RunEnding> endingOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const RunEnding& ending) {
    return ending;
  }
  return std::nullopt;
}

// A value as the report prints it: rounded half away from zero to `places` decimals
// (non-negative values only).
std::string printed(Single value, int places) {
  const long double scale = std::pow(10.0L, places);
  std::string digits = std::to_string(std::llround(static_cast<long double>(value) * scale));
  const std::size_t width = static_cast<std::size_t>(places) + 1;
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  if (places > 0) digits.insert(digits.size() - static_cast<std::size_t>(places), ".");
  return digits;
}

// The rows of a range in the fine region, from its description: diameters d0 + k/64 below
// the end plus 0.001, the IPR accumulated by repeated float additions of (F - q)/((E - p)*64),
// RPM = (FPM / 0.2618) / diameter held at the limit, IPM = RPM * IPR; each stored as a float.
std::vector<Row> fineRangeRows(Single fpm, Single maxRpm, Single p, Single q, Single d0,
                               Single endDiameter, Single endFeed) {
  const auto single = [](Extended value) { return value.toSingle(); };
  const Single count = single((Extended(endDiameter) - p) * 64);
  const Single feedStep = single(Extended(single(endFeed - Extended(q))) / count);
  std::vector<Row> rows;
  Single feed = single(Extended(q) + feedStep);
  for (int k = 0;; ++k) {
    const Single diameter = single(Extended(d0) + Extended(k) / 64);
    if (Extended(diameter) >= Extended(endDiameter) + 0.001) break;
    if (k > 0) feed = single(Extended(feedStep) + feed);
    Single rpm = single(Extended(fpm) / 0.2618 / diameter);
    if (rpm > maxRpm) rpm = maxRpm;
    rows.push_back({diameter, rpm, single(Extended(rpm) * feed), feed});
  }
  return rows;
}

void expectSameRows(const std::vector<Row>& actual, const std::vector<Row>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_EQ(actual[i].diameter, expected[i].diameter);
    EXPECT_EQ(actual[i].rpm, expected[i].rpm);
    EXPECT_EQ(actual[i].ipm, expected[i].ipm);
    EXPECT_EQ(actual[i].feed, expected[i].feed);
  }
}

TEST(CuttingTableTest, TwoRangesGiveTheExampleReportsRows) {
  RunState state = newRun(80, 4000);
  std::vector<Row> rows = range(state, 0.125f, 0.002f);
  expectSameRows(rows, fineRangeRows(80, 4000, 0, 0, kFine, 0.125f, 0.002f));
  prepareNextRange(state);
  const std::vector<Row> second = range(state, 0.25f, 0.004f);
  expectSameRows(second, fineRangeRows(80, 4000, 0.125f, 0.002f, 0.140625f, 0.25f, 0.004f));
  rows.insert(rows.end(), second.begin(), second.end());

  const char* report[][3] = {
      {"0.016", "4000", "1.0"}, {"0.031", "4000", "2.0"}, {"0.047", "4000", "3.0"},
      {"0.063", "4000", "4.0"}, {"0.078", "3911", "4.9"}, {"0.094", "3259", "4.9"},
      {"0.109", "2794", "4.9"}, {"0.125", "2445", "4.9"}, {"0.141", "2173", "4.9"},
      {"0.156", "1956", "4.9"}, {"0.172", "1778", "4.9"}, {"0.188", "1630", "4.9"},
      {"0.203", "1504", "4.9"}, {"0.219", "1397", "4.9"}, {"0.234", "1304", "4.9"},
      {"0.250", "1222", "4.9"},
  };
  ASSERT_EQ(rows.size(), std::size(report));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i + 1));
    EXPECT_EQ(printed(rows[i].diameter, 3), report[i][0]);
    EXPECT_EQ(printed(rows[i].rpm, 0), report[i][1]);
    EXPECT_EQ(printed(rows[i].ipm, 1), report[i][2]);
  }
}

TEST(CuttingTableTest, SpeedIsTheExtendedQuotientRoundedOnce) {
  // A range may start at any float. At this one, (127 / 0.2618) / diameter lies a hair above
  // a tie between two floats; with 0.2618L for the double constant, or with the quotient
  // rounded through a double, it lands on the tie and goes to the even float below.
  RunState state = newRun(127, 6000);
  range(state, 0x1.19a574p-2f, 0.002f);
  prepareNextRange(state);
  ASSERT_EQ(state.diameter, 0x1.29a574p-2f);
  const std::vector<Row> rows = range(state, 0.5f, 0.004f);
  EXPECT_EQ(rows.front().rpm, 0x1.a13a66p+10f);  // 1668.9125
  expectSameRows(rows,
                 fineRangeRows(127, 6000, 0x1.19a574p-2f, 0.002f, 0x1.29a574p-2f, 0.5f, 0.004f));
}

TEST(CuttingTableTest, HighSurfaceSpeedIsHeldAtTheLimitOnEveryRow) {
  RunState state = newRun(300, 4000);
  const std::vector<Row> rows = range(state, 0.25f, 0.002f);
  ASSERT_EQ(rows.size(), 16u);
  EXPECT_EQ(state.feedStep, 0.000125f);
  for (const Row& row : rows) EXPECT_EQ(row.rpm, 4000) << "at " << row.diameter;
  EXPECT_EQ(rows.back().diameter, 0.25f);
  EXPECT_NEAR(rows.back().feed, 0.002, 16 * 2.5e-10);  // 16 additions of rounding

  RunState unlimited = newRun(300, 6000);
  EXPECT_EQ(printed(range(unlimited, 0.25f, 0.002f).back().rpm, 0), "4584");
}

TEST(CuttingTableTest, RangeEndsAndWhereTheNextRangeStarts) {
  struct Case {
    const char* name;
    Single endDiameter;
    std::size_t rows;
    Single lastDiameter;
    Single nextStart;
  };
  const Case cases[] = {
      // 0.3125 lies beyond 0.301; the next range starts one step beyond the entered end.
      {"end between steps", 0.3f, 19, 0.296875f, 0.315625f},
      {"end on a step", 0.25f, 16, 0.25f, 0.265625f},
      // 0.3115 + 0.001 lies a hair above 0.3125 and rounds to it as a float.
      {"tolerance sum just above a step", 0.3115f, 20, 0.3125f, 0.327125f},
      // Above the threshold: the diameter beyond 1.0 is 1.015625, so 1/32 is added.
      {"end at 1.0", 1.0f, 64, 1.0f, 1.03125f},
      // The float 0.005 plus 1/64, rounded once: a unit below the float nearest 0.020625.
      {"end below the first diameter", 0.005f, 1, kFine, 0x1.51eb84p-6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState state = newRun(80, 4000);
    const std::vector<Row> rows = range(state, c.endDiameter, 0.002f);
    ASSERT_EQ(rows.size(), c.rows);
    EXPECT_EQ(rows.back().diameter, c.lastDiameter);
    prepareNextRange(state);
    EXPECT_EQ(state.diameter, c.nextStart);
    EXPECT_EQ(state.previousEndDiameter, c.endDiameter);
    EXPECT_EQ(state.previousEndFeed, 0.002f);
  }
}

TEST(CuttingTableTest, DiametersStepBy64thsUpTo1InchAndBy32ndsAbove) {
  RunState state = newRun(80, 4000);
  const std::vector<Row> rows = range(state, 1.1f, 0.01f);
  ASSERT_EQ(rows.size(), 67u);
  const Single tail[] = {0.984375f, 1.0f, 1.015625f, 1.046875f, 1.078125f};
  for (std::size_t i = 0; i < std::size(tail); ++i) {
    EXPECT_EQ(rows[rows.size() - std::size(tail) + i].diameter, tail[i]);
  }
}

// The feed that adds one feed step on every row, coarse rows too: what the fine rows must keep
// bit for bit, and what the coarse rows of a range counted in fine steps must not do.
std::vector<Single> plainFeeds(Single firstFeed, Single feedStep, std::size_t rows) {
  std::vector<Single> feeds{firstFeed};
  while (feeds.size() < rows) {
    feeds.push_back((Extended(feedStep) + feeds.back()).toSingle());
  }
  return feeds;
}

TEST(CuttingTableTest, FeedOfARangeAcrossTheThresholdIsLinearInTheDiameter) {
  struct Case {
    const char* name;
    Single previousEnd, previousFeed, firstDiameter, endDiameter, endFeed;
    std::size_t fineRows;  // rows up to and including 1.015625
  };
  const Case cases[] = {
      {"first range", 0, 0, kFine, 1.515625f, 0.008f, 65},
      {"later range", 0.5f, 0.004f, 0.515625f, 1.515625f, 0.012f, 33},
      {"to a diameter off the coarse grid", 0.5f, 0.004f, 0.515625f, 2.0f, 0.012f, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState state = newRun(80, 4000);
    state.previousEndDiameter = c.previousEnd;
    state.previousEndFeed = c.previousFeed;
    state.diameter = c.firstDiameter;
    const std::vector<Row> rows = range(state, c.endDiameter, c.endFeed);
    const std::vector<Single> plain = plainFeeds(rows[0].feed, state.feedStep, rows.size());
    const double rise = static_cast<double>(c.endFeed) - c.previousFeed;
    const auto linear = [&](Single diameter) {
      return c.previousFeed + rise * (diameter - c.previousEnd) / (c.endDiameter - c.previousEnd);
    };
    // Each float addition may be off by half a unit in the last place.
    const auto tolerance = [](std::size_t additions) {
      return static_cast<double>(additions + 1) * 1e-9;
    };

    // Adding one feed step per coarse row would fall a further feed step behind the straight
    // line on each of them; the ranges are long enough for that to show.
    const std::size_t coarseRows = rows.size() - c.fineRows;
    EXPECT_NEAR(linear(rows.back().diameter) - plain.back(), coarseRows * state.feedStep,
                tolerance(rows.size()));
    EXPECT_GT(coarseRows * state.feedStep, 0.1 * rise);

    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE("row at " + std::to_string(rows[i].diameter));
      if (i < c.fineRows) {
        EXPECT_EQ(rows[i].feed, plain[i]);
      }
      EXPECT_NEAR(rows[i].feed, linear(rows[i].diameter), tolerance(i));
    }
  }
}

TEST(CuttingTableTest, RangeAcrossTheThresholdEndsAtTheEnteredFeed) {
  RunState state = newRun(80, 4000);
  const std::vector<Row> rows = range(state, 1.515625f, 0.008f);
  EXPECT_EQ(rows.back().diameter, 1.515625f);
  EXPECT_NEAR(rows.back().feed, 0.008, 97 * 5e-10);  // 81 additions of rounding, at most
}

TEST(CuttingTableTest, RangeAboveTheThresholdKeepsThePlainFeedSteps) {
  RunState state = newRun(80, 4000);
  range(state, 1.0f, 0.008f);
  prepareNextRange(state);
  const std::vector<Row> rows = range(state, 2.03125f, 0.012f);
  ASSERT_EQ(rows.size(), 33u);
  EXPECT_EQ(rows.front().diameter, 1.03125f);
  const std::vector<Single> plain = plainFeeds(rows[0].feed, state.feedStep, rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].feed, plain[i]) << i;
  EXPECT_NEAR(rows.back().feed, 0.012, 33 * 5e-10);
}

TEST(CuttingTableTest, ZeroAndNegativeSurfaceSpeedsAreComputedAsTheyCome) {
  for (Single fpm : {0.0f, -80.0f}) {
    SCOPED_TRACE(fpm);
    RunState state = newRun(fpm, 4000);
    const std::vector<Row> rows = range(state, 0.125f, 0.002f);
    expectSameRows(rows, fineRangeRows(fpm, 4000, 0, 0, kFine, 0.125f, 0.002f));
    if (fpm < 0) {
      EXPECT_LT(rows.front().rpm, -4000);  // far below the limit, and left alone by it
    }
    for (const Row& row : rows) {
      if (fpm == 0) {
        EXPECT_EQ(row.rpm, 0);
        EXPECT_EQ(row.ipm, 0);
      } else {
        EXPECT_LT(row.rpm, 0);
        EXPECT_LT(row.ipm, 0);
      }
    }
  }
}

TEST(CuttingTableTest, UnderflowingFeedsPassSilently) {
  RunState state = newRun(80, 4000);
  const std::vector<Row> rows = range(state, 0.125f, 1e-44f);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_GT(rows.back().feed, 0);
}

TEST(CuttingTableTest, ArithmeticFaultsEndTheRunAtTheirStep) {
  struct Case {
    const char* name;
    Single fpm, previousEnd, previousFeed, firstDiameter, endDiameter, endFeed;
    std::uint16_t code;
    std::uint32_t location;
  };
  constexpr Single kHuge = 3e38f;
  const Case cases[] = {
      {"first end diameter 0", 80, 0, 0, kFine, 0, 0.002f, 11, location::kFeedStep},
      {"end and feed as before (0/0)", 80, 0, 0, kFine, 0, 0, 11, location::kFeedStep},
      {"end equal to the previous end", 80, 0.25f, 0.002f, 0.265625f, 0.25f, 0.004f, 11,
       location::kFeedStep},
      {"enormous FPM", kHuge, 0, 0, kFine, 0.25f, 0.002f, 6, location::kRowRpm},
      {"enormous IPR", 80, 0, 0, kFine, kFine, kHuge, 6, location::kRowIpm},
      {"feed rise too large", 80, 0.25f, -kHuge, 0.265625f, 0.5f, kHuge, 6, location::kFeedRise},
      {"feed step too large", 80, 0, 0, kFine, 1e-42f, 1, 6, location::kFeedStep},
      {"first row's feed too large", 80, 0, kHuge, kFine, 0.0078125f, 3.4e38f, 6,
       location::kFirstRowFeed},
      {"diameter 0", 80, -kFine, 0, 0, 0.5f, 0.002f, 11, location::kRowRpm},
      {"diameter 0 and FPM 0 (0/0)", 0, -kFine, 0, 0, 0.5f, 0.002f, 11, location::kRowRpm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState state = newRun(c.fpm, 4000);
    state.previousEndDiameter = c.previousEnd;
    state.previousEndFeed = c.previousFeed;
    state.diameter = c.firstDiameter;
    std::vector<Row> rows;
    const std::optional<RunEnding> ending =
        endingOf([&] { rows = range(state, c.endDiameter, c.endFeed); });
    ASSERT_TRUE(ending.has_value());
    EXPECT_EQ(ending->kind, RunEnding::Kind::Error);
    EXPECT_EQ(ending->code, c.code);
    EXPECT_EQ(ending->location, c.location);
  }
}

// Beyond 2^19 inches a float's spacing is 1/16, and 1/32 added to it rounds back (to the
// even neighbour); below -2^18 the same happens to 1/64. Such a range would never end.
TEST(CuttingTableTest, ADiameterThatTheStepNoLongerMovesEndsTheRunAfterItsRow) {
  struct Case {
    const char* name;
    Single firstDiameter, endDiameter;
    std::vector<Single> diameters;  // the rows written
    bool fault;
  };
  const Case cases[] = {
      {"up to 2^19 inches and beyond",
       524287.9375f,
       530000,
       {524287.9375f, 524287.96875f, 524288},
       true},
      {"to 2^19 inches exactly, which the tolerance puts out of reach",
       524287.96875f,
       524288,
       {524287.96875f, 524288},
       true},
      {"far below zero", -600000, 0.5f, {-600000}, true},
      {"just below the stall, an ordinary end",
       524287.875f,
       524287.9f,
       {524287.875f, 524287.90625f},
       false},
      {"stalled but ended: the end lies below", -600000, -700000, {-600000}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunState state = newRun(80, 4000);
    state.previousEndDiameter = c.firstDiameter - 1;
    state.diameter = c.firstDiameter;
    state.segmentEndDiameter = c.endDiameter;
    state.segmentEndFeed = 0.002f;
    RecordingRows rows(state);
    const std::optional<RunEnding> ending = endingOf([&] { runRange(state, rows); });
    ASSERT_EQ(ending.has_value(), c.fault);
    if (c.fault) {
      EXPECT_EQ(ending->kind, RunEnding::Kind::Error);
      EXPECT_EQ(ending->code, 6);
      EXPECT_EQ(ending->location, location::kNextDiameter);
    }
    ASSERT_EQ(rows.rows.size(), c.diameters.size());
    for (std::size_t i = 0; i < c.diameters.size(); ++i) {
      EXPECT_EQ(rows.rows[i].diameter, c.diameters[i]) << "row " << i + 1;
    }
  }
}

// The run that reaches such a diameter by the dialogue's own way: a range that ends far
// below zero places the next one there.
TEST(CuttingTableTest, ARangeAfterOneThatEndedFarBelowZeroEndsTheRun) {
  RunState state = newRun(80, 4000);
  ASSERT_EQ(range(state, -600000, 0.002f).size(), 1u);
  prepareNextRange(state);
  EXPECT_EQ(state.diameter, -600000);
  state.segmentEndDiameter = 0.5f;
  state.segmentEndFeed = 0.004f;
  RecordingRows rows(state);
  const std::optional<RunEnding> ending = endingOf([&] { runRange(state, rows); });
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(ending->code, 6);
  EXPECT_EQ(ending->location, location::kNextDiameter);
  ASSERT_EQ(rows.rows.size(), 1u);
  EXPECT_EQ(rows.rows[0].diameter, -600000);
}

TEST(CuttingTableTest, AFaultLeavesTheRowsOfEarlierRangesWritten) {
  RunState state = newRun(80, 4000);
  state.segmentEndDiameter = 0.125f;
  state.segmentEndFeed = 0.002f;
  RecordingRows rows(state);
  runRange(state, rows);
  prepareNextRange(state);
  state.segmentEndFeed = 0.004f;  // the same end diameter again
  const std::optional<RunEnding> ending = endingOf([&] { runRange(state, rows); });
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(ending->code, 11);
  EXPECT_EQ(rows.rows.size(), 8u);
}

}  // namespace
}  // namespace toolrate
