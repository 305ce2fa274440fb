#include "dialogue/cutting_table.h"

#include "runtime/exact_arithmetic.h"
#include "runtime/locations.h"

namespace toolrate {
namespace {

constexpr Extended kCoarseStep = constant(0.03125);  // 1/32 inch, above the threshold
constexpr Extended kRangeThreshold = constant(1.0001);
constexpr Extended kEndTolerance = constant(0.001);
constexpr Extended kRpmFactor = constant(0.2618);  // pi/12, as the handbook rounds it

constexpr StepKind kArithmetic = StepKind::arithmetic;
constexpr StepKind kQuotient = StepKind::quotient;

// The diameter step chosen by the current diameter: 1/64 inch up to the threshold, 1/32 above.
Extended stepAt(const RunState& s) {
  return Extended{s.diameter} <= kRangeThreshold ? Extended{s.fineStep} : kCoarseStep;
}

// Steps 1 to 4: the feed rise of the range spread over its steps. Returns the step that
// the range was counted in.
Extended setUpRange(RunState& s) {
  s.feedRise = storeStep(location::kFeedRise, kArithmetic,
                         [&] { return Extended{s.segmentEndFeed} - s.previousEndFeed; });
  const Extended countingStep = stepAt(s);
  s.stepCount = storeStep(location::kStepCount, kQuotient, [&] {
    return (Extended{s.segmentEndDiameter} - s.previousEndDiameter) / countingStep;
  });
  s.feedStep =
      storeStep(location::kFeedStep, kQuotient, [&] { return Extended{s.feedRise} / s.stepCount; });
  s.rowFeed = storeStep(location::kFirstRowFeed, kArithmetic,
                        [&] { return Extended{s.previousEndFeed} + s.feedStep; });
  return countingStep;
}

// Steps 5 to 8: the speed and feed rate at the current diameter, and the row.
void writeRow(RunState& s, RowSink& rows) {
  s.rowRpm = storeStep(location::kRowRpm, kQuotient,
                       [&] { return Extended{s.surfaceSpeed} / kRpmFactor / s.diameter; });
  if (Extended{s.maxRpm} < s.rowRpm) s.rowRpm = s.maxRpm;
  s.rowIpm =
      storeStep(location::kRowIpm, kArithmetic, [&] { return Extended{s.rowRpm} * s.rowFeed; });
  rows.writeReportRow({s.diameter, s.rowRpm, s.rowIpm});
}

// Step 11. Above the threshold a row adds a coarse step to the diameter, while a range that
// began below it was counted in fine steps; there the feed rises by the ratio of the two steps
// (exactly 2), so that it stays linear in the diameter and reaches the entered feed at the
// entered end. Rows that add the counting step keep the plain sum, bit for bit.
Single nextRowFeed(const RunState& s, Extended addedStep, Extended countingStep) {
  if (addedStep == countingStep) {
    return storeStep(location::kNextRowFeed, kArithmetic,
                     [&] { return Extended{s.feedStep} + s.rowFeed; });
  }
  return storeStep(location::kNextRowFeed, kArithmetic,
                   [&] { return Extended{s.feedStep} * (addedStep / countingStep) + s.rowFeed; });
}

}  // namespace

void runRange(RunState& s, RowSink& rows) {
  const Extended countingStep = setUpRange(s);
  for (;;) {
    writeRow(s, rows);
    const Extended addedStep = stepAt(s);
    s.diameter = storeStep(location::kNextDiameter, kArithmetic,
                           [&] { return Extended{s.diameter} + addedStep; });
    // The sum stays unrounded: rounded to a float, 0.001 would move the end of a range.
    if (Extended{s.segmentEndDiameter} + kEndTolerance <= s.diameter) return;
    s.rowFeed = nextRowFeed(s, addedStep, countingStep);
  }
}

void prepareNextRange(RunState& s) {
  s.previousEndDiameter = s.segmentEndDiameter;
  s.previousEndFeed = s.segmentEndFeed;
  // The step is chosen by the first diameter beyond the range, not by the entered end.
  const Extended step = stepAt(s);
  s.diameter = storeStep(location::kNextRangeDiameter, kArithmetic,
                         [&] { return Extended{s.segmentEndDiameter} + step; });
}

}  // namespace toolrate
