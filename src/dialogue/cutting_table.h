// The cutting table: the rows of one diameter range, and the carry-over to the next range.
#pragma once

#include "dialogue/run_state.h"

namespace toolrate {

class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual void writeReportRow(const TableRow& row) = 0;
};

// Produces every row of the current range, each handed to `rows` at once. Arithmetic
// faults end the run with error 11, 6 or 5 at the failing step's location; so does a
// diameter that the step no longer changes (error 6), a range that could never end.
void runRange(RunState& state, RowSink& rows);
void prepareNextRange(RunState& state);

}  // namespace toolrate
