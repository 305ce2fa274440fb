#include "dialogue/cutting_table.h"

#include "arithmetic/exact_arithmetic.h"
#include "dialogue/locations.h"

namespace toolrate {
namespace {

constexpr Extended kCoarseStep = constant(0.03125);  // 1/32 inch, above the threshold
constexpr Extended kRangeThreshold = constant(1.0001);
constexpr Extended kEndTolerance = constant(0.001);
constexpr Extended kRpmFactor = constant(0.2618);  // pi/12, as the handbook rounds it

// The diameter step chosen by the current diameter: 1/64 inch up to the threshold, 1/32 above.
Extended stepAt(const RunState& s) {
  return Extended{s.diameter} <= kRangeThreshold ? Extended{s.fineStep} : kCoarseStep;
}

// Sets up a range: its feed rise, its count of steps, the feed step that spreads the rise over
// them, and the first row's feed. Returns the step that the range was counted in.
Extended setUpRange(RunState& s) {
  s.feedRise = storeSingle(location::kFeedRise, Extended{s.segmentEndFeed} - s.previousEndFeed);
  const Extended countingStep = stepAt(s);
  s.stepCount = storeQuotient(location::kStepCount,
                              Extended{s.segmentEndDiameter} - s.previousEndDiameter, countingStep);
  s.feedStep = storeQuotient(location::kFeedStep, s.feedRise, s.stepCount);
  s.rowFeed = storeSingle(location::kFirstRowFeed, Extended{s.previousEndFeed} + s.feedStep);
  return countingStep;
}

// The speed at the current diameter, held at the machine's limit, the feed rate, and the row.
void writeRow(RunState& s, RowSink& rows) {
  s.rowRpm = storeQuotient(location::kRowRpm, Extended{s.surfaceSpeed} / kRpmFactor, s.diameter);
  if (Extended{s.maxRpm} < s.rowRpm) s.rowRpm = s.maxRpm;
  s.rowIpm = storeSingle(location::kRowIpm, Extended{s.rowRpm} * s.rowFeed);
  rows.writeReportRow({s.diameter, s.rowRpm, s.rowIpm});
}

// The feed of the next row. Above the threshold a row adds a coarse step to the diameter,
// while a range that began below it was counted in fine steps; there the feed rises by the
// ratio of the two steps (exactly 2), so that it stays linear in the diameter and reaches the
// entered feed at the entered end. Rows that add the counting step keep the plain sum, bit
// for bit.
Single nextRowFeed(const RunState& s, Extended addedStep, Extended countingStep) {
  if (addedStep == countingStep) {
    return storeSingle(location::kNextRowFeed, Extended{s.feedStep} + s.rowFeed);
  }
  return storeSingle(location::kNextRowFeed,
                     Extended{s.feedStep} * (addedStep / countingStep) + s.rowFeed);
}

}  // namespace

void runRange(RunState& s, RowSink& rows) {
  const Extended countingStep = setUpRange(s);
  for (;;) {
    writeRow(s, rows);
    const Extended addedStep = stepAt(s);
    const Single rowDiameter = s.diameter;
    s.diameter = storeSingle(location::kNextDiameter, Extended{s.diameter} + addedStep);
    // Compared unrounded: as a float, the end plus the tolerance can land on a diameter
    // and drop the range's last row.
    if (Extended{s.segmentEndDiameter} + kEndTolerance <= s.diameter) return;
    // Far from zero (from 2^19 inches up, or far below zero after a negative range end) the
    // step is at most half the float's spacing and rounds back: the diameter would never
    // reach the end, and the range would write rows for ever.
    if (s.diameter == rowDiameter)
      raiseArithmeticFault(RunError::Overflow, location::kNextDiameter);
    s.rowFeed = nextRowFeed(s, addedStep, countingStep);
  }
}

void prepareNextRange(RunState& s) {
  s.previousEndDiameter = s.segmentEndDiameter;
  s.previousEndFeed = s.segmentEndFeed;
  // The step is chosen by the first diameter beyond the range, not by the entered end.
  const Extended step = stepAt(s);
  s.diameter = storeSingle(location::kNextRangeDiameter, Extended{s.segmentEndDiameter} + step);
}

}  // namespace toolrate
